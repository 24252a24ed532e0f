#pragma once

#include "model/schema.h"
#include "server/storage/sql_value.h"
#include "server/storage/storage.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

// Turning request bodies into checked, typed values. Every fault throws ApiError 400.

/// The deepest nesting of arrays and objects a request body may hold. The protocol needs
/// four levels (a batch: body, ops, operation, values); the rest is headroom.
inline constexpr int kMaxBodyDepth = 16;

/// Parses a request body; an empty body reads as {}. Any malformed body, and one nested
/// deeper than kMaxBodyDepth, is refused with 400.
nlohmann::json parseBody(const std::string& body);
/// The body must be a JSON object.
const nlohmann::json& requireObject(const nlohmann::json& value, std::string_view what);
/// The record table of that name.
const TableInfo& requireTable(std::string_view name);
/// Field values of a record of `table`: every key must be a column, every value of the
/// column's JSON type. ID and UPass are accepted and left out.
FieldValues parseFieldValues(const TableInfo& table, const nlohmann::json& object);
/// The params array of a query: integers, numbers, texts, booleans (as 0/1) or null.
std::vector<SqlValue> parseParams(const nlohmann::json& params);
/// The operations of a batch body {"table": ..., "ops": [...]}.
std::vector<BatchOp> parseBatch(const nlohmann::json& body);
/// True when a batch body asks for one transaction ("atomic": true).
bool batchIsAtomic(const nlohmann::json& body);
/// The longest batch ID a client may give.
inline constexpr std::size_t kMaxBatchIdLength = 64;
/// The client's name for a batch, "batchId" of the body: empty when it gives none;
/// otherwise 1 to kMaxBatchIdLength letters, digits, '-', '_' or '.', else 400.
std::string batchIdOf(const nlohmann::json& body);
/// An optional member of an object as text, with a default.
std::string optionalText(const nlohmann::json& object, const char* key);
