#include "ui/dialogs/site_check_errors.h"

#include "check/site_check.h"
#include "data/config.h"
#include "ui/grid/grid_view.h"
#include "ui/grid/stored_layout.h"
#include "widgets/busy_cursor.h"
#include "widgets/qt_text.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(QString::fromLatin1(name),
                            QApplication::style()->standardIcon(fallback));
}

// The icons of the three weights (nothing found, a warning, a fault), made once.
QIcon faultTypeIcon(TFaultType type) {
    static const QIcon icons[] = {themeIcon("emblem-default", QStyle::SP_DialogApplyButton),
                                  themeIcon("dialog-warning", QStyle::SP_MessageBoxWarning),
                                  themeIcon("dialog-error", QStyle::SP_MessageBoxCritical)};
    return type <= ftError ? icons[type] : QIcon();
}

constexpr int kCheckColumn = 0;
constexpr int kInfoColumn = 1;
const QString kClose = QStringLiteral("Close");
const QString kAbort = QStringLiteral("Abort");

GridColumns<TSectionNode> sectionColumns() {
    GridColumns<TSectionNode> c;
    c.add(kCheckColumn, QStringLiteral("Check"))
        .width(400)
        .cell([](const TSectionNode& s) { return s.Name; })
        .hint([](const TSectionNode& s) { return s.Description; })
        .icon([](const TSectionNode& s) { return faultTypeIcon(s.FaultType()); });
    c.add(kInfoColumn, QStringLiteral("Info")).width(400);
    return c;
}

GridColumns<TFaultNode> checkColumns() {
    GridColumns<TFaultNode> c;
    c.add(kCheckColumn, QStringLiteral("Check"))
        .cell([](const TFaultNode& n) { return n.Name; })
        .hint([](const TFaultNode& n) { return n.Description; })
        .icon([](const TFaultNode& n) { return faultTypeIcon(n.FaultType); });
    return c;
}

// A fault's own weight is not shown: only its check carries the warning.
GridColumns<TFaultItem> faultColumns() {
    GridColumns<TFaultItem> c;
    c.add(kCheckColumn, QStringLiteral("Check"))
        .cell([](const TFaultItem& f) { return f.Name; })
        .hint([](const TFaultItem& f) { return f.Remedy; });
    c.add(kInfoColumn, QStringLiteral("Info"))
        .cell([](const TFaultItem& f) { return f.Info; })
        .hint([](const TFaultItem& f) { return f.Remedy; });
    return c;
}

} // namespace

Tfrm_Site_CheckErrors::Tfrm_Site_CheckErrors(const TSiteData& siteData, TConfig* config,
                                             ShowFaultRecord showRecord, QWidget* parent)
    : QDialog(parent), m_siteData(siteData), m_config(config), m_showRecord(std::move(showRecord)) {
    setObjectName(QStringLiteral("frm_Site_CheckErrors"));
    buildControls();
    if (m_config)
        ApplyLayout(*m_config, *vstErrors);
}

Tfrm_Site_CheckErrors::~Tfrm_Site_CheckErrors() {
    if (m_config)
        StoreLayout(*m_config, *vstErrors);
}

void Tfrm_Site_CheckErrors::buildControls() {
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    resize(932, 431);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);

    vstErrors = new GridView(QStringLiteral("vstErrors"), this);
    m_tree = new TreeGridModel(vstErrors);
    m_sectionRows = m_tree->addLevel(sectionColumns());
    m_checkRows = m_tree->addLevel(checkColumns());
    m_faultRows = m_tree->addLevel(faultColumns());
    vstErrors->setTreeModel(m_tree);
    vstErrors->setIconSize(QSize(16, 16));
    vstErrors->header()->setSectionsMovable(true);
    vstErrors->header()->setSectionResizeMode(QHeaderView::Interactive);
    connect(vstErrors, &QAbstractItemView::doubleClicked, this,
            &Tfrm_Site_CheckErrors::vstErrorsDoubleClick);
    layout->addWidget(vstErrors, 1);

    auto* pnl_Buttons = new QWidget(this);
    pnl_Buttons->setObjectName(QStringLiteral("pnl_Buttons"));
    pnl_Buttons->setFixedHeight(34);
    auto* buttons = new QHBoxLayout(pnl_Buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto makeButton = [&](const char* name, const QString& caption, const QIcon& icon) {
        auto* button = new QPushButton(icon, caption, pnl_Buttons);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(90, 34);
        button->setAutoDefault(false);
        return button;
    };
    btn_Ok = makeButton("btn_Ok", QStringLiteral("Start"),
                        themeIcon("media-playback-start", QStyle::SP_MediaPlay));
    btn_Cancel =
        makeButton("btn_Cancel", kClose, themeIcon("window-close", QStyle::SP_DialogCloseButton));
    btn_CopyText = makeButton("btn_CopyText", QStringLiteral("&Copy"),
                              themeIcon("edit-copy", QStyle::SP_FileDialogContentsView));
    btn_CopyText->setToolTip(QStringLiteral("Copy the result as text"));
    buttons->addStretch(1);
    buttons->addWidget(btn_Ok);
    buttons->addWidget(btn_Cancel);
    buttons->addWidget(btn_CopyText);
    layout->addWidget(pnl_Buttons);
    btn_Ok->setDefault(true);

    connect(btn_Ok, &QPushButton::clicked, this, &Tfrm_Site_CheckErrors::btn_StartClick);
    connect(btn_Cancel, &QPushButton::clicked, this, &Tfrm_Site_CheckErrors::btn_CancelClick);
    connect(btn_CopyText, &QPushButton::clicked, this, &Tfrm_Site_CheckErrors::btn_CopyTextClick);
}

int Tfrm_Site_CheckErrors::ShowSiteErrorCheck(const TSiteData& siteData, TConfig* config,
                                              ShowFaultRecord showRecord, QWidget* parent) {
    Tfrm_Site_CheckErrors window(siteData, config, std::move(showRecord), parent);
    window.setWindowTitle(QStringLiteral("Verify Site Data"));
    if (const QScreen* screen = window.screen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    return window.exec();
}

void Tfrm_Site_CheckErrors::btn_StartClick() {
    if (m_running)
        return;
    m_tree->clear();
    m_sections.clear();
    m_aborted = false;
    m_running = true;
    btn_Cancel->setText(kAbort);
    btn_Ok->setEnabled(false);
    btn_CopyText->setEnabled(false);
    {
        BusyCursor busy;
        // Between sections the window takes its events, so that Abort can be clicked; a
        // section, once begun, runs to its end.
        m_sections = RunSiteCheck(m_siteData, [this] {
            QCoreApplication::processEvents();
            return m_aborted;
        });
    }
    m_running = false;
    btn_Cancel->setText(kClose);
    btn_Ok->setEnabled(true);
    fillTree();
    btn_CopyText->setEnabled(!m_sections.empty());
}

void Tfrm_Site_CheckErrors::fillTree() {
    TreeGridModel::Rebuild rows(*m_tree);
    for (const TSectionNode& section : m_sections) {
        const TreeGridModel::Row sectionRow = rows.add(m_sectionRows, &section);
        for (const TFaultNode& check : section.Checks) {
            const TreeGridModel::Row checkRow = rows.add(m_checkRows, &check, sectionRow);
            for (const TFaultItem& fault : check.Items)
                rows.add(m_faultRows, &fault, checkRow);
        }
    }
}

void Tfrm_Site_CheckErrors::btn_CancelClick() {
    if (m_running)
        m_aborted = true;
    else
        QDialog::reject();
}

void Tfrm_Site_CheckErrors::reject() {
    // Escape or the title bar's close during a run stop it; the window closes after it.
    if (m_running)
        m_aborted = true;
    else
        QDialog::reject();
}

void Tfrm_Site_CheckErrors::btn_CopyTextClick() {
    QGuiApplication::clipboard()->setText(toQString(SiteCheckCopyText(m_sections)));
}

void Tfrm_Site_CheckErrors::vstErrorsDoubleClick(const QModelIndex& index) {
    // Section and check rows open and close on a double click; a fault row has its record.
    const TFaultItem* fault = m_tree->record(m_faultRows, index);
    if (!fault || !m_showRecord || (fault->NodeID == 0 && fault->PortID == 0))
        return;
    if (m_showRecord(*fault))
        accept();
}
