#pragma once

#include "data/rest_client.h"
#include "model/records.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/grid_view.h"
#include "widgets/busy_cursor.h"

#include <QDialog>
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QStatusBar;
class QToolBar;
class TConfig;

/// The window the site and user managers share: a File menu with Exit, a record menu and a
/// tool bar with Add, Edit and Delete (and Refresh, F5), a filter box (Ctrl+F), one
/// single-select grid (a double click edits) and a status bar with the record count. Opened
/// maximised and modal; the grid's stored layout is applied by the manager and stored when
/// the window closes. RecordManager<R> below holds the rows; a manager adds its captions,
/// columns, load call and dialog openers.
class TRecordManager : public QDialog {
    Q_OBJECT
public:
    /// What differs between the managers' windows.
    struct Captions {
        QString ObjectName;
        QString Title;
        QString MenuTitle; // the record menu, "&Sites"
        QString MenuName;  // its object name, "mnu_Sites"
        QString GridName;  // names the grid's stored layout
        QString AddHint;   // tool and status tips of the actions; empty for none
        QString EditHint;
        QString DeleteHint;
        QString CountText; // the status bar after a load, %1 the count
    };

    /// Each opens its dialog and reloads when the dialog stored something; Edit and Delete
    /// do nothing without a selected row.
    void act_AddExecute();
    void act_EditExecute();
    void act_DeleteExecute();
    void act_RefreshExecute();
    void act_ExitExecute();
    /// Shows only the rows whose filter key holds the typed text, case ignored.
    void edt_FilterChange();

protected:
    TRecordManager(TRestClient& client, const TOrmUsers& currentUser, TConfig& config,
                   const Captions& captions, QWidget* parent);

    /// Shows the manager maximised and returns when it closes.
    static void ExecMaximised(TRecordManager& manager);

    GridView* grid() const { return m_grid; }
    /// The filter text in upper case; empty shows every row.
    const std::string& filterText() const { return m_filter; }
    void showCount(std::size_t count);
    /// After a load the server refused or did not answer: says so, instead of a count of
    /// no rows that would pass for an empty table.
    void showListingFailed();
    /// Stores the grid's layout; the typed part calls it while its rows still exist.
    void storeLayout();

    // The typed part (RecordManager<R> and the manager).
    virtual void reload() = 0;
    /// The openers' modal results; 0 when no row is selected.
    virtual int openAdd() = 0;
    virtual int editSelected() = 0;
    virtual int deleteSelected() = 0;
    /// Applies filterText() to the rows.
    virtual void filterRows() = 0;

    TRestClient& m_client;
    const TOrmUsers& m_currentUser;
    TConfig& m_config;

private:
    void buildActions(const Captions& captions);
    void buildControls(const Captions& captions);
    QAction* makeAction(const char* name, const QString& caption, const QString& hint,
                        const char* themeIcon, int fallbackIcon);

    QString m_countText;
    std::string m_filter;

    QMenuBar* MainMenu = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QAction* act_Add = nullptr;
    QAction* act_Edit = nullptr;
    QAction* act_Delete = nullptr;
    QAction* act_Refresh = nullptr;
    QAction* act_Exit = nullptr;
    QLabel* lbl_Filter = nullptr;
    QLineEdit* edt_Filter = nullptr;
    GridView* m_grid = nullptr;
    QStatusBar* StatusBar1 = nullptr;
};

/// A record manager over rows of R (a record with ID and FilterKey()): it owns the records
/// read from the server and the grid model over them.
template <class R> class RecordManager : public TRecordManager {
protected:
    RecordManager(TRestClient& client, const TOrmUsers& currentUser, TConfig& config,
                  const Captions& captions, GridColumns<R> columns, QWidget* parent)
        : TRecordManager(client, currentUser, config, captions, parent),
          m_model(new GridModel<R>(std::move(columns), grid())) {
        grid()->setGridModel(m_model);
    }
    ~RecordManager() override { storeLayout(); }

    /// Reads every record matching `where` again, keeps the selected record selected and
    /// shows the count.
    void loadRecords(std::string_view where) {
        const GridView::SelectionMemo memo = grid()->rememberSelection();
        m_model->clear();
        bool listed = false;
        {
            const BusyCursor busy;
            listed = m_client.RetrieveIList(m_records, where);
        }
        std::vector<const R*> rows;
        rows.reserve(m_records.size());
        for (const R& record : m_records)
            rows.push_back(&record);
        m_model->setRows(std::move(rows));
        grid()->restoreSelection(memo);
        if (listed)
            showCount(m_records.size());
        else
            showListingFailed();
    }

    /// The record of the first selected row, or null.
    const R* selectedRecord() const {
        const std::vector<int> rows = grid()->selectedRows();
        return rows.empty() ? nullptr : m_model->record(rows.front());
    }

    virtual int openEdit(const R& record) = 0;
    virtual int openDelete(const R& record) = 0;

private:
    int editSelected() override {
        const R* record = selectedRecord();
        return record ? openEdit(*record) : 0;
    }
    int deleteSelected() override {
        const R* record = selectedRecord();
        return record ? openDelete(*record) : 0;
    }
    void filterRows() override {
        if (filterText().empty()) {
            m_model->setFilter({});
            return;
        }
        m_model->setFilter(
            [this](const R& record) { return filterMatches(record.FilterKey(), filterText()); });
    }

    std::vector<R> m_records;
    GridModel<R>* m_model;
};
