#pragma once

#include "edits/history_rows.h"
#include "ui/grid/grid_model.h"

#include <QDialog>
#include <string_view>
#include <vector>

class GridView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class TSiteData;

/// The history of a record or of the whole site, from the server's change journal: a grid
/// of the changes, newest first (when, who, what, the record, the field, before and after;
/// records and ports named as the views name them), filtered by user and by a date range.
class THistoryDialog : public QDialog {
    Q_OBJECT
public:
    THistoryDialog(const QString& title, std::vector<THistoryRow> rows, QWidget* parent = nullptr);

    /// Reads the record's history and shows it modally as "History of Port 01A05S1P17"; says
    /// why and returns mrAbort when the journal cannot be read.
    static int ShowRecordHistory(TSiteData& siteData, std::string_view table, TID id,
                                 QWidget* parent = nullptr);
    /// Reads every change of the loaded site and shows them modally as "Site History".
    static int ShowSiteHistory(TSiteData& siteData, QWidget* parent = nullptr);

    GridView* vstHistory = nullptr;
    QComboBox* cb_User = nullptr;
    QCheckBox* chk_From = nullptr;
    QDateEdit* dt_From = nullptr;
    QCheckBox* chk_To = nullptr;
    QDateEdit* dt_To = nullptr;
    QLabel* lbl_Count = nullptr;

    GridModel<THistoryRow>& historyModel() { return *m_model; }
    /// The filter the controls set.
    THistoryFilter filter() const;
    /// Shows the rows the controls' filter keeps.
    void applyFilter();

private:
    void buildControls();

    std::vector<THistoryRow> m_rows;
    GridModel<THistoryRow>* m_model = nullptr;
};
