#pragma once

#include "data/orm_table.h"
#include "model/schema.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <vector>

/// Reads row-set answers, {"fields": [...], "rows": [[...], ...]}, straight into records or
/// a result table. The answer's field names are matched to the schema once per answer; the
/// rows are then read value by value without building a document per row. Keeps its parse
/// buffers between answers, so one decoder serves one client at a time.
class RowSetDecoder {
public:
    RowSetDecoder();
    ~RowSetDecoder();
    RowSetDecoder(const RowSetDecoder&) = delete;
    RowSetDecoder& operator=(const RowSetDecoder&) = delete;

    /// Replaces `records` with the answer's rows, at most `maxRows` of them. Each record
    /// starts as a copy of `prototype` when one is given (so that members the answer does not
    /// carry keep their values), else default-constructed. Columns the schema does not know
    /// are skipped; NULL reads as 0 or empty text. False, with `records` empty, when the
    /// answer is not a row set or a value has the wrong type. `body` gets padding appended
    /// to its capacity.
    template <class R>
    bool decode(std::string& body, std::vector<R>& records,
                std::size_t maxRows = std::numeric_limits<std::size_t>::max(),
                const R* prototype = nullptr);

    /// Reads a SELECT answer into a table: row 0 the column names, then the rows as sent.
    bool decodeTable(std::string& body, TOrmTable::Impl& table);

    // Runs of an answer that arrives in pieces (see data/row_set_stream.h).

    /// Reads the field names' array "[...]" into the schema's fields (null where unknown).
    template <class R>
    bool readFieldArray(std::string_view names, std::vector<const FieldDef<R>*>& columns);
    /// Appends the rows "[...],...,[...]" to `records`; false when one cannot be read.
    template <class R>
    bool readRowRun(std::string_view rows, const std::vector<const FieldDef<R>*>& columns,
                    std::vector<R>& records);
    /// Reads the column names' array "[...]" into row 0 of an empty table.
    bool readTableFields(std::string_view names, TOrmTable::Impl& table);
    /// Appends the rows "[...],...,[...]" to the table; false when one cannot be read.
    bool readTableRun(std::string_view rows, TOrmTable::Impl& table);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
