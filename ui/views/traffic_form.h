#pragma once

#include "model/records.h"
#include "ui/grid/grid_model.h"
#include "ui/views/record_view.h"

class FilterBar;
class GridView;
class QAction;
class QMenu;
class ViewDialogs;
class QStatusBar;

/// The Traffic tab: the site's traffic records with the number of ports carrying each, a
/// filter, and the add, edit, delete and series dialogs.
class TTrafficForm : public RecordView {
    Q_OBJECT
public:
    TTrafficForm(TSiteData& siteData, TConfig& config, ViewDialogs& dialogs,
                 QWidget* parent = nullptr);

    void RememberSelection() override;
    void LoadData() override;
    void StoreLayouts(TConfig& config) override;

    FilterBar* pnl_Filter = nullptr;
    GridView* vstTraffic = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* pum_Traffic = nullptr;
    QAction* act_Add = nullptr;
    QAction* act_Edit = nullptr;
    QAction* act_Delete = nullptr;
    QAction* act_AddSeries = nullptr;
    QAction* act_History = nullptr;

    GridModel<TOrmTraffic>& trafficModel() { return *m_traffic; }

    /// The popup handler, public so that tests can ask for the menu directly.
    QMenu* vstTrafficGetPopupMenu(const QPoint& viewportPos);
    void edt_FilterChange();

private:
    void createActions();
    const TOrmTraffic* selectedTraffic() const;
    void act_AddExecute();
    void act_EditExecute();
    void act_DeleteExecute();
    void act_AddSeriesExecute();
    void refreshOnOk(int modalResult);

    TSiteData& m_siteData;
    ViewDialogs& m_dialogs;
    GridModel<TOrmTraffic>* m_traffic = nullptr;
    std::string m_filter; // upper case
    TID FRememberedTrafficID = 0;
};
