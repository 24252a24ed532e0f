/*
 * Shows journal entries as a read-only grid that can be narrowed by user and by date. Two openers
 * read the entries, either for one record in a single request or for a whole site page by page,
 * and convert them to rows before the dialog exists. The dialog owns the rows and sorts them once,
 * and the grid model works on pointers to them. Filtering therefore happens entirely in memory,
 * with no further request to the server.
 */
#include "ui/dialogs/history_dialog.h"

#include "data/rest_client.h"
#include "data/site_data.h"
#include "edits/journal_names.h"
#include "ui/grid/grid_view.h"
#include "widgets/busy_cursor.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The most changes asked for in one request, not a cap on the history: ShowSiteHistory keeps
// asking until the server has no more.
constexpr int kChangesPage = 10'000;

GridColumns<THistoryRow> historyColumns() {
    GridColumns<THistoryRow> c;
    c.add(0, QStringLiteral("When")).stamp([](const THistoryRow& r) { return r.on; });
    c.add(1, QStringLiteral("Who")).width(80).text([](const THistoryRow& r) { return r.user; });
    c.add(2, QStringLiteral("What")).width(70).text([](const THistoryRow& r) { return r.what; });
    c.add(3, QStringLiteral("Record")).width(220).text([](const THistoryRow& r) {
        return r.record;
    });
    c.add(4, QStringLiteral("Field")).width(100).text([](const THistoryRow& r) { return r.field; });
    c.add(5, QStringLiteral("Before")).width(180).text([](const THistoryRow& r) {
        return r.before;
    });
    c.add(6, QStringLiteral("After"))
        .width(180)
        .takesRemainingWidth()
        .text([](const THistoryRow& r) { return r.after; });
    return c;
}

TTimeLog packedDay(const QDate& date, int hour, int minute, int second) {
    return packTimeLog({date.year(), date.month(), date.day(), hour, minute, second});
}

// Parts that form no real date give an invalid QDate, which buildControls replaces with today.
QDate dateOf(TTimeLog value) {
    const DateTimeParts parts = unpackTimeLog(value);
    return QDate(parts.year, parts.month, parts.day);
}

void showReadFailure(TRestClient& client, QWidget* parent) {
    ShowMessage(QStringLiteral("Error loading the history: ") + toQString(client.LastError()),
                parent);
}

} // namespace

// The order of steps matters: buildControls takes its dates from the first and last rows and
// stores pointers into m_rows, so sorting must come first, and applyFilter needs the finished
// controls and model. Rows with equal `seq` keep the order they arrived in.
THistoryDialog::THistoryDialog(const QString& title, std::vector<THistoryRow> rows, QWidget* parent)
    : QDialog(parent), m_rows(std::move(rows)) {
    setObjectName(QStringLiteral("HistoryDialog"));
    setWindowTitle(title);
    // Newest first, whatever order the journal was read in.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const THistoryRow& a, const THistoryRow& b) { return a.seq > b.seq; });
    buildControls();
    applyFilter();
}

void THistoryDialog::buildControls() {
    cb_User = new QComboBox(this);
    cb_User->setObjectName(QStringLiteral("cb_User"));
    // This entry stays at index 0 and carries empty data. A journal user without a name, shown as
    // "(server)", carries empty data too, so filter() tells the two apart by index.
    cb_User->addItem(QStringLiteral("All users"), QString());
    for (const std::string& user : historyUsers(m_rows))
        cb_User->addItem(user.empty() ? QStringLiteral("(server)") : toQString(user),
                         toQString(user));

    // The rows are sorted newest first, so the front gives the latest day and the back the
    // earliest. For changes made from 2 to 5 March, From starts at the 2nd and To at the 5th.
    // Neither limit applies until its box is ticked.
    const QDate newest = m_rows.empty() ? QDate::currentDate() : dateOf(m_rows.front().on);
    const QDate oldest = m_rows.empty() ? newest : dateOf(m_rows.back().on);
    chk_From = new QCheckBox(QStringLiteral("From"), this);
    chk_From->setObjectName(QStringLiteral("chk_From"));
    dt_From = new QDateEdit(oldest.isValid() ? oldest : QDate::currentDate(), this);
    dt_From->setObjectName(QStringLiteral("dt_From"));
    dt_From->setCalendarPopup(true);
    dt_From->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    chk_To = new QCheckBox(QStringLiteral("To"), this);
    chk_To->setObjectName(QStringLiteral("chk_To"));
    dt_To = new QDateEdit(newest.isValid() ? newest : QDate::currentDate(), this);
    dt_To->setObjectName(QStringLiteral("dt_To"));
    dt_To->setCalendarPopup(true);
    dt_To->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("User"), this));
    filters->addWidget(cb_User);
    filters->addSpacing(12);
    filters->addWidget(chk_From);
    filters->addWidget(dt_From);
    filters->addWidget(chk_To);
    filters->addWidget(dt_To);
    filters->addStretch(1);

    m_model = new GridModel<THistoryRow>(historyColumns(), this);
    vstHistory = new GridView(QStringLiteral("vstHistory"), this);
    vstHistory->setGridModel(m_model);
    // The model receives addresses of the elements in m_rows, so that vector must not grow, shrink
    // or be sorted again while the dialog lives.
    std::vector<const THistoryRow*> rows;
    rows.reserve(m_rows.size());
    for (const THistoryRow& row : m_rows)
        rows.push_back(&row);
    m_model->setRows(std::move(rows));

    lbl_Count = new QLabel(this);
    lbl_Count->setObjectName(QStringLiteral("lbl_Count"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lbl_Count, 1);
    bottom->addWidget(buttons);

    auto* top = new QVBoxLayout(this);
    top->addLayout(filters);
    top->addWidget(vstHistory, 1);
    top->addLayout(bottom);
    resize(1000, 560);

    // The Close button has the reject role, so it arrives as rejected().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The filter signals are connected last. Adding the first combo entry already moves the
    // current index from -1 to 0, and a connected applyFilter would then run before m_model and
    // lbl_Count exist.
    connect(cb_User, &QComboBox::currentIndexChanged, this, &THistoryDialog::applyFilter);
    connect(chk_From, &QCheckBox::toggled, this, &THistoryDialog::applyFilter);
    connect(chk_To, &QCheckBox::toggled, this, &THistoryDialog::applyFilter);
    connect(dt_From, &QDateEdit::dateChanged, this, &THistoryDialog::applyFilter);
    connect(dt_To, &QDateEdit::dateChanged, this, &THistoryDialog::applyFilter);
}

// Collects only the limits in use; a part that is not chosen keeps the default of THistoryFilter.
THistoryFilter THistoryDialog::filter() const {
    THistoryFilter kept;
    if (cb_User->currentIndex() > 0)
        kept.user = toUtf8String(cb_User->currentData().toString());
    if (chk_From->isChecked())
        kept.from = packedDay(dt_From->date(), 0, 0, 0);
    // The limit is the last second of the chosen day, so picking 5 March for both From and To
    // spans 00:00:00 to 23:59:59 of that day.
    if (chk_To->isChecked())
        kept.to = packedDay(dt_To->date(), 23, 59, 59);
    return kept;
}

void THistoryDialog::applyFilter() {
    const THistoryFilter kept = filter();
    // The filter is captured by value because `kept` ends with this call, while the model goes on
    // using the function. The count is read afterwards so that it reflects the new filter.
    m_model->setFilter([kept](const THistoryRow& row) { return kept.keeps(row); });
    lbl_Count->setText(QStringLiteral("Changes = %1").arg(m_model->visibleRowCount()));
}

// Returns mrAbort when there is nothing to ask for or the read fails, otherwise the result of the
// dialog.
int THistoryDialog::ShowRecordHistory(TSiteData& siteData, std::string_view table, TID id,
                                      QWidget* parent) {
    TRestClient* client = siteData.Client();
    if (!client || id < 1) {
        ShowMessage(QStringLiteral("Record not assigned"), parent);
        return mrAbort;
    }
    std::optional<std::vector<TJournalEntry>> entries;
    {
        const BusyCursor busy;
        entries = client->History(table, id);
    }
    // Only a missing result is a failure. An empty list still opens the dialog, which then says
    // "Changes = 0".
    if (!entries) {
        showReadFailure(*client, parent);
        return mrAbort;
    }
    const std::string name = journalRecordName(&siteData, table, id);
    THistoryDialog dialog(QStringLiteral("History of ") + toQString(name),
                          historyRows(*entries, &siteData), parent);
    return dialog.exec();
}

// Gathers the complete history before showing it. If a later page fails, the pages already read
// are dropped and no partial history appears.
int THistoryDialog::ShowSiteHistory(TSiteData& siteData, QWidget* parent) {
    TRestClient* client = siteData.Client();
    if (!client || siteData.SiteID() < 1) {
        ShowMessage(QStringLiteral("Select a site first"), parent);
        return mrAbort;
    }
    std::vector<TJournalEntry> entries;
    {
        const BusyCursor busy;
        TChangesQuery query;
        query.siteId = siteData.SiteID();
        query.limit = kChangesPage;
        for (;;) {
            std::optional<TChangesPage> page = client->Changes(query);
            if (!page) {
                showReadFailure(*client, parent);
                return mrAbort;
            }
            // Moving the entries out leaves `page->changes` at its size, so the empty test below
            // still tells what the server sent.
            for (TJournalEntry& entry : page->changes)
                entries.push_back(std::move(entry));
            // An empty page ends the loop even if more is announced, since `since` could not
            // advance and the same request would repeat.
            if (!page->more || page->changes.empty())
                break;
            // The next request continues from the last entry read. With 25,000 changes and full
            // pages, three requests bring 10,000, 10,000 and 5,000.
            query.since = entries.back().seq;
        }
    }
    THistoryDialog dialog(QStringLiteral("Site History - ") + toQString(siteData.Site().SiteSTAC),
                          historyRows(entries, &siteData), parent);
    return dialog.exec();
}
