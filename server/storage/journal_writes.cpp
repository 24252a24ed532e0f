/*
 * Describes the server's own writes as lists of column indexes and values, which can be both
 * stored and journalled. The clearing of far ends, the login stamp and the new user each fill
 * their list in the constructor, reading the clock there once. The seed's records are turned into
 * such lists too and go into a journal buffer as adds. Columns are looked up by name, but readers
 * of a finished list rely on its order.
 */
#include "server/storage/journal_writes.h"

#include "server/storage/seed_data.h"

namespace {

// Turns a whole record into field values. The ID is left out because JournalBuffer::added takes it
// separately; the index i still counts it, so each value keeps its field's position in the schema.
template <class R> FieldValues recordFieldValues(const R& record) {
    FieldValues values;
    const auto& fields = RecordSchema<R>::fields();
    values.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& field = fields[i];
        if (field.name == "ID")
            continue;
        switch (field.kind) {
        case FieldKind::Float:
            values.push_back({i, field.getFloat(record)});
            break;
        case FieldKind::Text:
            values.push_back({i, std::string(field.getText(record))});
            break;
        // Every kind but Float and Text is read and stored as a 64-bit integer.
        default:
            values.push_back({i, std::int64_t{field.getInt(record)}});
        }
    }
    return values;
}

template <class R> void journalAdds(JournalBuffer& journal, const std::vector<R>& records) {
    const TableInfo& table = *findTable(RecordSchema<R>::table());
    for (const R& record : records)
        journal.added(table, record.ID, recordFieldValues(record));
}

} // namespace

// The parameter appears twice but stands for one value, so it must be a numbered placeholder. The
// first test leaves out the node's own ports, even those patched to one another.
std::string farEndsOfNode(const char* param) {
    return std::string("NodeID <> ") + param + " AND PatchedToID IN (SELECT ID FROM Port WHERE " +
           "NodeID = " + param + ")";
}

FarEndClearing::FarEndClearing(const WriteCaller& caller) {
    const TableInfo& port = *findTable("Port");
    // editedBy() and editedOn() read positions 2 and 3 of this list, so its order must not change
    // without them.
    values = {{columnIndexOf(port, "PatchedToID"), std::int64_t{0}},
              {columnIndexOf(port, "TrafficID"), std::int64_t{0}},
              {columnIndexOf(port, "EditedBy"), caller.userName},
              {columnIndexOf(port, "EditedOn"), std::int64_t{nowTimeLog()}}};
}

const std::string& FarEndClearing::editedBy() const {
    return std::get<std::string>(values[2].value);
}

TTimeLog FarEndClearing::editedOn() const {
    return std::get<std::int64_t>(values[3].value);
}

LoginStamp::LoginStamp(const TOrmUsers& user) {
    const TableInfo& users = NewUser::table();
    values = {{columnIndexOf(users, "LoginCount"), std::int64_t{user.LoginCount + 1}},
              {columnIndexOf(users, "EditedOn"), std::int64_t{nowTimeLog()}}};
    // Kept in the order of `values`, so old and new pair up by position: a count of 7 is written
    // as 8 with 7 as its value before.
    before.values = {std::int64_t{user.LoginCount}, std::int64_t{user.EditedOn}};
}

NewUser::NewUser(std::string_view name, std::string_view role, std::string_view fullName) {
    const TableInfo& users = table();
    // Read once, so that CreatedOn and EditedOn of a new user are equal.
    const std::int64_t now = nowTimeLog();
    values = {{columnIndexOf(users, "UName"), std::string(name)},
              {columnIndexOf(users, "UFullName"), std::string(fullName)},
              {columnIndexOf(users, "URole"), std::string(role)},
              {columnIndexOf(users, "CreatedOn"), now},
              {columnIndexOf(users, "EditedOn"), now}};
}

const TableInfo& NewUser::table() {
    return *findTable("Users");
}

JournalBuffer seedJournal(const SeedData& data) {
    // The default caller marks these entries as the server's own.
    JournalBuffer journal(WriteCaller{});
    journalAdds(journal, data.sites);
    journalAdds(journal, data.traffic);
    journalAdds(journal, data.nodes);
    journalAdds(journal, data.ports);
    return journal;
}
