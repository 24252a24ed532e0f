#pragma once

#include "data/journal_entry.h"
#include "model/records.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/// Where the records server listens. The built-in default is localhost:12121 over plain
/// HTTP; an installation overrides it with --server [https://]HOST[:PORT] or TESSARY_SERVER.
/// Over HTTPS the server's certificate is verified against the system's certificate
/// authorities and those of the file named by TESSARY_CA_FILE, if set.
struct ServerAddress {
    std::string host = "localhost";
    int port = 12121;
    bool tls = false;

    /// Parses "HOST", "HOST:PORT" or "[V6]:PORT", each optionally after "http://" (the
    /// default) or "https://"; nothing when the text is malformed.
    static std::optional<ServerAddress> parse(std::string_view text);
    /// The address a program was told: the command line's --server TEXT or --server=TEXT,
    /// else `environmentValue` (TESSARY_SERVER) when set and not empty, else the default.
    /// Nothing when the text given is malformed or --server has no value.
    static std::optional<ServerAddress> fromCommandLine(const std::vector<std::string>& arguments,
                                                        const char* environmentValue);
    /// "HOST:PORT" ("[V6]:PORT"), with "https://" in front for TLS: the address as
    /// messages show it.
    std::string text() const;
};

/// A value bound to a `?` of a WHERE text.
using SqlValue = std::variant<std::int64_t, double, std::string>;

/// The rows of a SELECT text. Row 0 holds the column names; data rows are 1..RowCount().
/// Columns count from 0 in the order of the SELECT list. NULL reads as 0 or empty text;
/// reads outside the table give 0 or empty text too.
class TOrmTable {
public:
    int RowCount() const;
    int FieldCount() const;
    std::int64_t GetAsInt64(int row, int column) const;
    int GetAsInteger(int row, int column) const;
    double GetAsFloat(int row, int column) const;
    std::string GetU(int row, int column) const;
    /// The column of that name, or -1.
    int FieldIndex(std::string_view name) const;

    struct Impl;
    explicit TOrmTable(std::shared_ptr<const Impl> impl);

private:
    std::shared_ptr<const Impl> m_impl;
};

/// A field of a queued add that takes the ID the server gives an earlier add of the same
/// batch: `addIndex` counts the batch's adds from 0 (the position of that ID in the answer).
struct TBatchRef {
    std::string field;
    int addIndex = 0;
};

/// An ordered list of pending adds, updates and deletes, sent in one request by BatchSend.
/// A batch names its table, or none when every queued operation names its own.
class TRestBatch {
public:
    /// `table` empty: each operation carries its record's table.
    explicit TRestBatch(std::string_view table = {});
    ~TRestBatch();
    TRestBatch(TRestBatch&&) noexcept;
    TRestBatch& operator=(TRestBatch&&) noexcept;

    /// Queues an add of every stored field but ID; stamps CreatedOn and EditedOn.
    template <class R> int Add(const R& record);
    /// Queues an add whose `refs` fields take the IDs of earlier adds of this batch. The
    /// server applies a batch with such adds in one transaction: all of it or nothing.
    template <class R> int Add(const R& record, const std::vector<TBatchRef>& refs);
    /// Queues an update of the listed fields (comma-separated) and EditedOn, which it stamps;
    /// an empty list updates every stored field.
    template <class R> int Update(const R& record, std::string_view fieldList);
    /// Queues an update of every stored field; stamps EditedOn.
    template <class R> int UpdateAll(const R& record);
    /// Queues a delete of the row with that ID.
    int Delete(std::string_view table, TID id);

    /// As Update, and the server applies it only while the row still holds the values
    /// `seen` has in `expectFields` (comma-separated); otherwise the batch fails with 409
    /// and its transaction is rolled back. This is how a write refuses stale data. `refs`
    /// fields take the IDs of earlier adds of this batch, as Add's do.
    template <class R>
    int UpdateIf(const R& record, std::string_view fieldList, const R& seen,
                 std::string_view expectFields, const std::vector<TBatchRef>& refs = {});
    /// A delete of `seen`'s row, applied only while the row holds `seen`'s values in
    /// `expectFields`; otherwise as UpdateIf.
    template <class R> int DeleteIf(const R& seen, std::string_view expectFields);

    /// One transaction for the whole batch instead of one per 10,000 operations: a failure
    /// then keeps nothing of it.
    void SetAtomic(bool atomic);

    int Count() const;

    struct Impl;
    Impl& impl() { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

/// Told while a read waits to be sent again (the server answered busy, or the connection
/// broke), so that a window can show that it is waiting for the server.
class ReadWaitListener {
public:
    virtual ~ReadWaitListener() = default;
    /// Waits `pause` before the next try (the listener does the waiting); `waited` is how
    /// long this read has waited so far.
    virtual void waitBeforeRetry(std::chrono::milliseconds waited,
                                 std::chrono::milliseconds pause) = 0;
    /// The read that waited has its answer, or has given up.
    virtual void retriesOver() = 0;
};

/// The client's one connection to the records server and the data-access operations every
/// other part uses. No operation throws or shows anything: failure is false, an empty
/// result, an ID below 1 or a status other than 200. Calls block; time-outs are short.
class TRestClient {
public:
    explicit TRestClient(ServerAddress address);
    ~TRestClient();

    const ServerAddress& address() const;
    /// False when the client could not make its connection object; SetupError says why.
    /// Says nothing of whether the server answers: the first request finds that out.
    bool Ready() const;
    const std::string& SetupError() const;

    /// Logs in with the name and the password's MD5 digest (32 lowercase hex digits).
    /// On success keeps the session and fills `user` (without UPass). The server counts
    /// the login and stamps EditedOn itself.
    bool Login(std::string_view userName, std::string_view passwordDigest, TOrmUsers& user);
    /// Ends the session; harmless without one.
    void Logout();
    /// Sets the password of the user with that ID, as the login's digest. An Admin sets
    /// anyone's; any user sets their own, giving the old password's digest. False, with
    /// LastError saying why, when the server refuses.
    bool SetPassword(TID userId, std::string_view passwordDigest,
                     std::string_view oldPasswordDigest = {});
    bool LoggedIn() const;

    /// Asked when the server answers 401 to a request that carried the session, which the
    /// server no longer knows (it was restarted, or the session outlived its time). It logs
    /// in again through this client and answers true, and the refused request is sent once
    /// more: a 401 comes before the server runs anything, so no write is applied twice.
    /// False (the user gave up) leaves the request refused and the client without a session.
    /// Never asked for a request it sends itself.
    void SetSessionRenewal(std::function<bool()> renewal);
    /// Told while a read waits before it is tried again; null for a plain pause.
    void SetReadWaitListener(ReadWaitListener* listener);

    /// Fills `record` from the first row the WHERE text matches (" LIMIT 1" appended when
    /// missing). False when nothing matches (record.ID set to 0, other fields kept) or when
    /// the call fails (record unchanged).
    template <class R> bool Retrieve(std::string_view where, R& record);
    /// Replaces `list` with the matching rows in the server's order. False on failure, and
    /// the list is then empty.
    template <class R>
    bool RetrieveIList(std::vector<R>& list, std::string_view where,
                       const std::vector<SqlValue>& params = {});
    /// Runs a SELECT text; nothing on failure.
    std::optional<TOrmTable> ExecuteList(std::string_view sql);
    /// Adds the record (every stored field but ID), stamping CreatedOn and EditedOn. Returns
    /// the new ID, also stored in the record; below 1 on failure.
    template <class R> TID Add(R& record);
    /// Updates every stored field of the row with the record's ID; stamps EditedOn.
    template <class R> bool Update(R& record);
    /// Updates the listed fields (comma-separated) and EditedOn, which it stamps.
    template <class R> bool Update(R& record, std::string_view fieldList);
    /// Deletes the row with that ID from the table.
    bool Delete(std::string_view table, TID id);
    template <class R> bool Delete(TID id);
    /// Sends the batch under a fresh batch ID; the HTTP status of its answer (0 when the
    /// server could not be reached, or when its answer was lost and the server could not be
    /// asked what became of the batch). A lost answer is never guessed at: the outcome is
    /// asked for by ID first. An empty batch is not sent and gives 200. `applied` receives
    /// the server's count of committed operations when it fails; `ids` the new IDs of the
    /// batch's adds, in order, when it succeeds; `batchId` the ID it was sent under (the key
    /// of its entries in the change journal), when it was sent.
    int BatchSend(TRestBatch& batch, std::int64_t* applied = nullptr,
                  std::vector<TID>* ids = nullptr, std::string* batchId = nullptr);

    /// The change journal's entries past `query.since`, in seq order, one page of them
    /// (POST /root/changes). Nothing on failure, LastError saying why; a malformed answer is
    /// a failure too.
    std::optional<TChangesPage> Changes(const TChangesQuery& query);
    /// The record's journal entries, newest first (POST /root/history); as Changes.
    std::optional<std::vector<TJournalEntry>> History(std::string_view table, TID id);

    // Service calls (the proxies of data/services.h sit on these).
    /// POSTs `body` (a JSON object text) to /root/{Service}/{Method}; the answer's JSON text
    /// or nothing on failure.
    std::optional<std::string> CallService(std::string_view service, std::string_view method,
                                           std::string_view body);

    /// The HTTP status of the last request (0 when the server could not be reached).
    int LastStatus() const;
    /// The server's error text of the last failed request, for logs and tests.
    const std::string& LastError() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
