#pragma once

#include "data/patch_rows.h"
#include "ui/grid/grid_model.h"
#include "ui/views/record_view.h"

#include <vector>

class FilterBar;
class GridView;
class QAction;
class QMenu;
class ViewDialogs;
class QStatusBar;

/// The Patch tab: one row per patch of the site, built from the cached ports and owned by
/// the view, with a filter, tail labels and a copy of the selected rows.
class TPatchForm : public RecordView {
    Q_OBJECT
public:
    TPatchForm(TSiteData& siteData, TConfig& config, ViewDialogs& dialogs,
               QWidget* parent = nullptr);
    ~TPatchForm() override;

    void RememberSelection() override;
    void LoadData() override;
    void StoreLayouts(TConfig& config) override;

    FilterBar* pnl_Filter = nullptr;
    GridView* vstPatch = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* pum_Patch = nullptr;
    QAction* act_PrintTailLabels = nullptr;
    QAction* act_CopyToClipboard = nullptr;
    QAction* act_History = nullptr;

    GridModel<TPatchRec>& patchModel() { return *m_patches; }
    const std::vector<TPatchRec>& PatchRecs() const { return FPatchRecs; }

    QMenu* vstPatchGetPopupMenu(const QPoint& viewportPos);
    void edt_FilterChange();
    /// The ports the patch-tail labels are printed for: per selected row its from port, then
    /// its to port.
    std::vector<const TOrmPort*> TailList() const;
    void act_CopyToClipboardExecute();

private:
    void createActions();

    TSiteData& m_siteData;
    ViewDialogs& m_dialogs;
    GridModel<TPatchRec>* m_patches = nullptr;
    std::vector<TPatchRec> FPatchRecs;
    std::string m_filter; // upper case
    TID FRememberedToID = 0;
};
