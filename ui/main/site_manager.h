#pragma once

#include "model/records.h"
#include "ui/views/grid_model.h"

#include <QDialog>

#include <string>
#include <vector>

class GridView;
class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QStatusBar;
class QToolBar;
class TConfig;
class TRestClient;

/// Lists every site and opens the site dialog to add, edit or delete one. A maximised
/// modal window; it stores the layout of its grid when it closes.
class TSiteManager : public QDialog {
    Q_OBJECT
public:
    TSiteManager(TRestClient& client, const TOrmUsers& currentUser, TConfig& config,
                 QWidget* parent = nullptr);
    ~TSiteManager() override;

    static void Execute(TRestClient& client, const TOrmUsers& currentUser, TConfig& config,
                        QWidget* parent = nullptr);

    /// Reads every site again, by STAC, and shows the count.
    void LoadSites();

    void act_AddExecute();
    void act_EditExecute();
    void act_DeleteExecute();
    void act_RefreshExecute();
    void act_ExitExecute();
    void edt_FilterChange();

    /// The site of the first selected row, or null.
    const TOrmSite* SelectedSite() const;

private:
    void buildActions();
    void buildControls();
    QAction* makeAction(const char* name, const QString& caption, const QString& hint,
                        const char* themeIcon, int fallbackIcon);

    TRestClient& m_client;
    const TOrmUsers& m_currentUser;
    TConfig& m_config;
    std::vector<TOrmSite> m_siteList;
    GridModel<TOrmSite>* m_model = nullptr;
    std::string m_filter; // upper case

    QMenuBar* MainMenu = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QAction* act_Add = nullptr;
    QAction* act_Edit = nullptr;
    QAction* act_Delete = nullptr;
    QAction* act_Refresh = nullptr;
    QAction* act_Exit = nullptr;
    QLabel* lbl_Filter = nullptr;
    QLineEdit* edt_Filter = nullptr;
    GridView* vstSites = nullptr;
    QStatusBar* StatusBar1 = nullptr;
};
