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

/// Lists every user account and opens the user dialog to add, edit or delete one. A maximised
/// modal window; it stores the layout of its grid when it closes.
class TUserManager : public QDialog {
    Q_OBJECT
public:
    TUserManager(TRestClient& client, const TOrmUsers& currentUser, TConfig& config,
                 QWidget* parent = nullptr);
    ~TUserManager() override;

    static void Execute(TRestClient& client, const TOrmUsers& currentUser, TConfig& config,
                        QWidget* parent = nullptr);

    /// Reads every user account again and shows the count.
    void LoadUsers();

    void act_AddExecute();
    void act_EditExecute();
    void act_DeleteExecute();
    void act_RefreshExecute();
    void act_ExitExecute();
    void edt_FilterChange();

    /// The user of the first selected row, or null.
    const TOrmUsers* SelectedUser() const;

private:
    void buildActions();
    void buildControls();
    QAction* makeAction(const char* name, const QString& caption, const QString& hint,
                        const char* themeIcon, int fallbackIcon);

    TRestClient& m_client;
    const TOrmUsers& m_currentUser;
    TConfig& m_config;
    std::vector<TOrmUsers> m_userList;
    GridModel<TOrmUsers>* m_model = nullptr;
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
    GridView* vstUsers = nullptr;
    QStatusBar* StatusBar1 = nullptr;
};
