#pragma once

#include "ui/views/record_view.h"
#include "workbook/writers/workbook_format.h"

#include <cstdint>
#include <memory>
#include <optional>

class QLabel;
class QTabBar;
class QWidget;
class SheetGrid;
class TRestClient;
class TSiteData;
class Workbook;

/// The Workbook tab: the records workbook of the shown site, generated on request, shown
/// sheet by sheet (the tab strip at the bottom) and exported to a file. A site reload empties
/// it.
class TWBForm : public RecordView {
    Q_OBJECT
public:
    /// `client` answers the rack queries of the route sheets; without one only the cable
    /// sheets are made.
    TWBForm(const TSiteData& siteData, TRestClient* client, QWidget* parent = nullptr);
    ~TWBForm() override;

    /// Replaces the workbook with a new one made from the cache. True when every sheet was
    /// made; a sheet-name clash shows its two messages, keeps the sheets made before it in
    /// the new workbook and shows none of them.
    bool GenerateWorkbook();
    /// Asks for a file and a format, then writes the workbook (the single-sheet formats: the
    /// sheet shown). A writer's failure is shown in a message box.
    void ExportWorkbook();
    /// Writes the workbook as ExportWorkbook does after its dialog; false with the error shown.
    bool WriteWorkbook(const QString& fileName, const WorkbookFormat& format);
    /// Removes every sheet of the current workbook.
    void ClearWorkbook();
    /// True when a workbook holds at least one sheet; then the sheet tabs show.
    bool HasSheets();

    void RememberSelection() override {}
    /// The site was reloaded: a workbook that no longer matches it goes; one of the same
    /// records (a refresh after labels were printed, say) stays.
    void LoadData() override;
    void StoreLayouts(TConfig&) override {}
    /// The tab shows while the workbook holds a sheet.
    bool TabShown() const override;

    QWidget* pnl_Sheets = nullptr; // the grid above the tab strip
    QTabBar* sWorkbookTabControl1 = nullptr;
    SheetGrid* sWorksheetGrid1 = nullptr;
    QLabel* lbl_GenerateRecords = nullptr;

private:
    void showWorkbook();
    void sWorkbookTabControl1Change(int index);

    const TSiteData& m_siteData;
    TRestClient* m_client;
    std::unique_ptr<Workbook> m_workbook;
    std::optional<std::uint64_t> m_generatedFrom; // the records' stamp the workbook shows
};
