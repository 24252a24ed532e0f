#include "ui/workbook/wb_form.h"

#include "data/site_data.h"
#include "ui/workbook/long_work.h"
#include "ui/workbook/sheet_grid.h"
#include "widgets/message_box.h"
#include "widgets/qt_text.h"
#include "workbook/generate_workbook.h"
#include "workbook/site_stamp.h"
#include "workbook/workbook.h"

#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

TWBForm::TWBForm(const TSiteData& siteData, TRestClient* client, QWidget* parent)
    : RecordView(parent), m_siteData(siteData), m_client(client) {
    setObjectName(QStringLiteral("TWBForm"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    lbl_GenerateRecords = new QLabel(
        QStringLiteral("After a site has been loaded \npress the Generate Record Spreadsheet."),
        this);
    lbl_GenerateRecords->setObjectName(QStringLiteral("lbl_GenerateRecords"));
    lbl_GenerateRecords->setAlignment(Qt::AlignCenter);
    QFont big = lbl_GenerateRecords->font();
    big.setPixelSize(21);
    lbl_GenerateRecords->setFont(big);

    pnl_Sheets = new QWidget(this);
    pnl_Sheets->setObjectName(QStringLiteral("pnl_Sheets"));
    pnl_Sheets->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(pnl_Sheets);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    sWorksheetGrid1 = new SheetGrid(pnl_Sheets);
    sWorkbookTabControl1 = new QTabBar(pnl_Sheets);
    sWorkbookTabControl1->setObjectName(QStringLiteral("sWorkbookTabControl1"));
    sWorkbookTabControl1->setShape(QTabBar::RoundedSouth);
    sWorkbookTabControl1->setExpanding(false);
    sWorkbookTabControl1->setUsesScrollButtons(true);
    layout->addWidget(sWorksheetGrid1, 1);
    layout->addWidget(sWorkbookTabControl1);

    outer->addWidget(pnl_Sheets, 1);
    outer->addWidget(lbl_GenerateRecords, 1);
    pnl_Sheets->setVisible(false);
    connect(sWorkbookTabControl1, &QTabBar::currentChanged, this,
            &TWBForm::sWorkbookTabControl1Change);
}

TWBForm::~TWBForm() = default;

bool TWBForm::GenerateWorkbook() {
    // The grid must not show the workbook that is about to go.
    sWorksheetGrid1->ShowSheet(nullptr, font());
    {
        const QSignalBlocker quiet(sWorkbookTabControl1);
        while (sWorkbookTabControl1->count() > 0)
            sWorkbookTabControl1->removeTab(0);
    }
    m_workbook = std::make_unique<Workbook>();
    bool made = false;
    std::vector<std::string> messages;
    Workbook& workbook = *m_workbook;
    RunLongWork(this, QStringLiteral("Generating the site records..."),
                [&](WorkProgress& progress) {
                    made = ::GenerateWorkbook(workbook, m_siteData, m_client, messages,
                                              [&progress](std::size_t done, std::size_t total) {
                                                  progress.total = total;
                                                  progress.done = done;
                                              });
                });
    for (const std::string& message : messages)
        ShowMessage(message, this);
    m_generatedFrom.reset();
    if (made) {
        m_generatedFrom = SiteRecordsStamp(m_siteData);
        showWorkbook();
    }
    HasSheets();
    return made;
}

void TWBForm::showWorkbook() {
    const QSignalBlocker quiet(sWorkbookTabControl1);
    for (std::size_t index = 0; index < m_workbook->SheetCount(); ++index)
        sWorkbookTabControl1->addTab(toQString(m_workbook->Sheet(index).Name()));
    sWorkbookTabControl1->setCurrentIndex(0);
    sWorkbookTabControl1Change(0);
}

void TWBForm::sWorkbookTabControl1Change(int index) {
    if (!m_workbook || index < 0 || static_cast<std::size_t>(index) >= m_workbook->SheetCount()) {
        sWorksheetGrid1->ShowSheet(nullptr, font());
        return;
    }
    QFont base(toQString(m_workbook->DefaultFontName()));
    base.setPointSizeF(m_workbook->DefaultFontSize());
    sWorksheetGrid1->ShowSheet(&m_workbook->Sheet(static_cast<std::size_t>(index)), base);
}

void TWBForm::ExportWorkbook() {
    if (!HasSheets())
        return;
    QStringList filters;
    for (const WorkbookFormat& format : WorkbookFormats())
        filters << QString::fromLatin1(format.description);
    QFileDialog SaveDialog(this, QStringLiteral("Export Records"));
    SaveDialog.setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog.setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog.setFileMode(QFileDialog::AnyFile);
    SaveDialog.setNameFilters(filters);
    if (SaveDialog.exec() != QDialog::Accepted || SaveDialog.selectedFiles().isEmpty())
        return;
    const int entry = static_cast<int>(filters.indexOf(SaveDialog.selectedNameFilter()));
    const WorkbookFormat& format = WorkbookFormats()[static_cast<std::size_t>(std::max(entry, 0))];
    WriteWorkbook(SaveDialog.selectedFiles().constFirst(), format);
}

bool TWBForm::WriteWorkbook(const QString& fileName, const WorkbookFormat& format) {
    if (!m_workbook)
        return false;
    const std::size_t sheet =
        static_cast<std::size_t>(std::max(sWorkbookTabControl1->currentIndex(), 0));
    const std::string target = toUtf8String(fileName);
    bool written = false;
    std::string error;
    const Workbook& workbook = *m_workbook;
    RunLongWork(this, QStringLiteral("Exporting the site records..."), [&](WorkProgress&) {
        written = WriteWorkbookFile(workbook, format, target, sheet, error);
    });
    if (!written) {
        ShowMessage(error, this);
        return false;
    }
    // A one-sheet format leaves the other sheets out: the window says which one it wrote.
    if (format.singleSheet)
        if (auto* main = qobject_cast<QMainWindow*>(window()))
            main->statusBar()->showMessage(
                QStringLiteral("Wrote the sheet \"%1\" to %2: the format holds one sheet")
                    .arg(toQString(workbook.Sheet(sheet).Name()), fileName));
    return true;
}

void TWBForm::LoadData() {
    if (m_workbook && m_siteData.RecordsLoaded() && m_siteData.SiteID() > 0 &&
        m_generatedFrom == SiteRecordsStamp(m_siteData))
        return;
    ClearWorkbook();
}

void TWBForm::ClearWorkbook() {
    m_generatedFrom.reset();
    sWorksheetGrid1->ShowSheet(nullptr, font());
    {
        const QSignalBlocker quiet(sWorkbookTabControl1);
        while (sWorkbookTabControl1->count() > 0)
            sWorkbookTabControl1->removeTab(0);
    }
    if (m_workbook)
        m_workbook->RemoveAllSheets();
    HasSheets();
}

bool TWBForm::TabShown() const {
    return m_workbook && m_workbook->SheetCount() > 0;
}

bool TWBForm::HasSheets() {
    const bool has = m_workbook && m_workbook->SheetCount() > 0;
    pnl_Sheets->setVisible(has);
    // The sheets cover the hint.
    lbl_GenerateRecords->setVisible(!has);
    return has;
}
