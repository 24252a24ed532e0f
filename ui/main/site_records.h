#pragma once

#include <QMainWindow>
#include <memory>
#include <vector>

class ClientConnection;
class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;
class RecordView;
class TConfig;
class TSiteData;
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

    /// Every view remembers its selection, the cache reloads, every view redraws.
    void RefreshSite();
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

    QLabel* lbl_Site = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QMenu* mnu_Admin = nullptr;
    QAction* act_Exit = nullptr;
    QAction* act_ChangePassword = nullptr;
    QAction* act_SiteSelect = nullptr;
    QAction* act_SiteManager = nullptr;
    QAction* act_SiteErrorCheck = nullptr;
    QAction* act_SiteRefresh = nullptr;
    QAction* act_GenerateRecords = nullptr;
    QAction* act_ExportRecords = nullptr;
    QAction* act_UserManager = nullptr;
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
    std::vector<RecordView*> m_views; // in tab order; tab i shows m_views[i]
    TWBForm* m_workbookForm = nullptr;
};
