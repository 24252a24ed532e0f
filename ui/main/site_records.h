#pragma once

#include "data/site_data.h"

#include <QMainWindow>
#include <memory>
#include <vector>

class ClientConnection;
class QAction;
class QTimer;
class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;
class RecordView;
class TConfig;
class TSiteData;
class TUndoActions;
class TWBForm;
class MessageSink;
class ReadWaitNotice;
class SessionRenewer;
class SiteDialogs;
struct SiteWindowState;

/// The main window: the site toolbar, the menus, and one tab per record view. Owns the site
/// cache. Destroying it releases the connection and writes the configuration.
class TSiteRecords : public QMainWindow {
    Q_OBJECT
public:
    TSiteRecords(TConfig& config, ClientConnection& connection, QWidget* parent = nullptr);
    ~TSiteRecords() override;

    /// Brings the site up to the server's present by its change journal: the cache applies
    /// the changes and the views show them row by row (a whole reload when the journal
    /// cannot answer). After every dialog's OK, on F5 and every few seconds while the site
    /// is open.
    void RefreshSite();
    /// Every view remembers its selection, the cache reloads the whole site, every view
    /// redraws (Shift+F5, and when another site is chosen).
    void ReloadSite();
    /// How often the open site asks for the changes others made; 0 stops asking.
    void SetLiveInterval(int milliseconds);
    /// Enables the site actions and sets the site caption by what the cache and the
    /// workbook hold.
    void UpdateActions();
    /// Selects the site with that ID (as the site selection dialog does), then refreshes.
    void SelectSite(std::int64_t siteId);

    TSiteData& SiteData() const { return *m_siteData; }
    // The record views in tab order.
    RecordView* OSPView() const { return m_views[0]; }
    RecordView* IFCView() const { return m_views[1]; }
    RecordView* SYSView() const { return m_views[2]; }
    RecordView* TrafficView() const { return m_views[3]; }
    RecordView* PatchView() const { return m_views[4]; }
    TWBForm& WorkbookForm() const { return *m_workbookForm; }
    /// Edit -> Undo and Redo over the user's plans of this session.
    TUndoActions& UndoActions() const { return *m_undo; }

    QLabel* lbl_Site = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QMenu* mnu_Admin = nullptr;
    QAction* act_Exit = nullptr;
    QAction* act_ChangePassword = nullptr;
    QAction* act_SiteSelect = nullptr;
    QAction* act_SiteManager = nullptr;
    QAction* act_SiteErrorCheck = nullptr;
    QAction* act_SiteRefresh = nullptr;
    QAction* act_SiteReload = nullptr;
    QAction* act_GenerateRecords = nullptr;
    QAction* act_ExportRecords = nullptr;
    QAction* act_UserManager = nullptr;
    QAction* act_SiteHistory = nullptr;
    QAction* act_About = nullptr;

private:
    void createActions();
    void createMenus();
    QWidget* createToolBarPanel();
    void createTabs();
    /// Adds `view` as the next tab: it joins every refresh and layout store from here on.
    void addView(RecordView* view, const QString& caption);
    /// The tab index of a view, -1 when it has none.
    int tabOf(const RecordView* view) const;
    QToolButton* createBigButton(QAction* action, const QString& objectName);
    SiteWindowState windowState() const;

    void act_SiteSelectExecute();
    /// The live poll: applies others' changes quietly and says so in the status bar; waits
    /// while a dialog is open, which checks for them itself before it sends.
    void pollChanges();
    /// Shows in every view what a refresh by change did; false when it failed.
    bool showRefresh(const TSiteData::Refresh& refresh);
    void act_GenerateRecordsExecute();
    void act_SiteManagerExecute();
    void act_SiteErrorCheckExecute();
    void act_UserManagerExecute();
    void act_AboutExecute();

    TConfig& m_config;
    ClientConnection& m_connection;
    std::unique_ptr<MessageSink> m_sink;
    std::unique_ptr<SessionRenewer> m_sessionRenewer;
    std::unique_ptr<ReadWaitNotice> m_readWaitNotice;
    std::unique_ptr<TSiteData> m_siteData;
    // What the views open, over the cache; it goes with the cache.
    std::unique_ptr<SiteDialogs> m_dialogs;
    TUndoActions* m_undo = nullptr;   // a child of the window
    std::vector<RecordView*> m_views; // in tab order; tab i shows m_views[i]
    TWBForm* m_workbookForm = nullptr;
    QTimer* m_liveTimer = nullptr;
};
