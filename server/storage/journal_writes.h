#pragma once

#include "server/storage/journal.h"

#include <string>

struct SeedData;

// The writes of the server's own that are not batch operations, described once for both
// engines: what NodeService.Delete writes on the far ends, what a seed adds.

/// The entries of one prune transaction.
inline constexpr int kJournalPrunePart = 10'000;

/// The ports patched to the ports of the node whose ID is parameter `param` ("?1", "$1"),
/// as a WHERE condition on Port.
std::string farEndsOfNode(const char* param);

/// What NodeService.Delete writes on each far end: the patch and its traffic cleared, and
/// the stamp every update carries, the author and the time.
struct FarEndClearing {
    explicit FarEndClearing(const WriteCaller& caller);

    const std::string& editedBy() const;
    TTimeLog editedOn() const;

    FieldValues values; // PatchedToID, TrafficID, EditedBy, EditedOn of Port
};

/// What a login writes on its user's record: LoginCount one up, EditedOn now.
struct LoginStamp {
    /// `user` as read in the login's transaction.
    explicit LoginStamp(const TOrmUsers& user);

    FieldValues values;
    RowBefore before; // LoginCount and EditedOn as read
};

/// The record `tessary-server user add` adds.
struct NewUser {
    NewUser(std::string_view name, std::string_view role, std::string_view fullName);

    static const TableInfo& table();

    FieldValues values; // UName, UFullName, URole, CreatedOn, EditedOn
};

/// The adds of every seed record, written by the server.
JournalBuffer seedJournal(const SeedData& data);
