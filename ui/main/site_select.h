#pragma once

#include "model/records.h"
#include "ui/grid/grid_model.h"

#include <QDialog>
#include <vector>

class GridView;
class ISiteService;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TConfig;

/// The site picker: lists the sites (only those with nodes unless " Show all sites" is
/// ticked), filters them by the typed text and hands back the chosen site's ID.
class TSite_Select_VST : public QDialog {
    Q_OBJECT
public:
    TSite_Select_VST(ISiteService& sites, TConfig& config, QWidget* parent = nullptr);
    ~TSite_Select_VST() override;

    /// Shows the dialog modally. 1 with `chosenSiteId` set when a site was chosen, 2 when
    /// the user cancelled (`chosenSiteId` unchanged).
    static int Execute(ISiteService& sites, TConfig& config, TID& chosenSiteId,
                       QWidget* parent = nullptr);

    /// Asks the site service for the sites again and applies the current filter.
    void ListSites();
    /// Takes the selected site and closes with OK; without a selection says so and stays.
    void btn_OkClick();
    void cbx_SiteFilterClick();
    void edt_FilterChange();
    void reject() override;

    /// The site taken by btn_OkClick, 0 before.
    TID ChosenSiteID() const { return m_chosenSiteId; }

private:
    void buildControls();
    void showCount();

    ISiteService& m_sites;
    TConfig& m_config;
    std::vector<TOrmSite> m_siteList;
    GridModel<TOrmSite>* m_model = nullptr;
    std::string m_filter; // upper case
    TID m_chosenSiteId = 0;

    QLabel* lbl_Filter = nullptr;
    QLineEdit* edt_Filter = nullptr;
    GridView* VST = nullptr;
    QCheckBox* cbx_SiteFilter = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;
    QStatusBar* StatusBar1 = nullptr;
};
