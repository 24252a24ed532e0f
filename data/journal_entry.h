#pragma once

#include "model/records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/// A value of a journalled field, typed as a batch's `values` carry it: integer kinds
/// (integers, enumerations, time stamps) as int64, Distance as double, texts as strings.
using TJournalValue = std::variant<std::int64_t, double, std::string>;

struct TJournalField {
    std::string name;
    TJournalValue value;
};

/// The fields of one side of a change.
using TJournalValues = std::vector<TJournalField>;

enum class TJournalOp { Add, Update, Delete };

/// One record write as the server's change journal keeps it.
struct TJournalEntry {
    std::int64_t seq = 0;
    TTimeLog on = 0;
    std::string user;    // empty for the server's own commands
    std::string batchId; // empty for single writes and batches without an ID
    std::string table;
    TID id = 0;
    TID siteId = 0;
    TJournalOp op = TJournalOp::Update;
    /// Add: empty. Update: the fields that changed, as they were. Delete: the whole record.
    TJournalValues before;
    /// Add: the whole record. Update: the fields that changed, as they became. Delete: empty.
    TJournalValues after;
};

/// The value of `name` in `values`, or null.
const TJournalValue* findJournalValue(const TJournalValues& values, std::string_view name);
/// "add", "update" or "delete".
std::string_view journalOpName(TJournalOp op);
/// A value as the journal grids and the command line print it: integers and numbers in
/// decimal, texts as they are.
std::string journalValueText(const TJournalValue& value);

/// A page of POST /root/changes.
struct TChangesPage {
    std::int64_t seq = 0;   // the highest seq the database has handed out
    std::int64_t first = 0; // the lowest seq still kept
    std::vector<TJournalEntry> changes;
    bool more = false;
};

/// What POST /root/changes asks for; zero or empty leaves a filter out.
struct TChangesQuery {
    std::int64_t since = 0;
    TID siteId = 0;
    std::string batchId;
    int limit = 0; // 0: the server's default
};

/// Decodes the answer of POST /root/changes. Every entry must carry its seq, table, id and a
/// known op, and the values of a known table's fields must have their field's type (a
/// field the client does not know keeps the type JSON gave it). Nothing, with `error` set,
/// for anything else; never throws.
std::optional<TChangesPage> decodeChangesAnswer(std::string_view body,
                                                std::string* error = nullptr);
/// Decodes the answer of POST /root/history as decodeChangesAnswer does its changes.
std::optional<std::vector<TJournalEntry>> decodeHistoryAnswer(std::string_view body,
                                                              std::string* error = nullptr);
