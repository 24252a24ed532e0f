#pragma once

#include "data/body_intake.h"
#include "data/orm_table.h"
#include "data/row_set_framer.h"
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

private:
    template <class R>
    friend class RowSetStream;

    /// Reads the field names' array "[...]" into the schema's fields (null where unknown).
    template <class R>
    bool readFieldArray(std::string_view names, std::vector<const FieldDef<R>*>& columns);
    /// Appends the rows "[...],...,[...]" to `records`; false when one cannot be read.
    template <class R>
    bool readRowRun(std::string_view rows, const std::vector<const FieldDef<R>*>& columns,
                    std::vector<R>& records);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

/// Decodes a row-set answer into records while it arrives, with the result that
/// RowSetDecoder::decode would give on the whole answer: complete rows are read in runs as
/// they come, so that little is left to read after the last byte. An answer the framer
/// finds irregular, or a run that cannot be read, is left to decode() on the whole body.
template <class R>
class RowSetStream final : public BodyIntake {
public:
    /// Complete rows are read once this many bytes of them are waiting: enough for the
    /// parser's start-up to matter little, few enough to stay in the cache.
    static constexpr std::size_t kRunBytes = std::size_t{32} << 10;

    RowSetStream(RowSetDecoder& decoder, std::vector<R>& records, std::size_t runBytes = kRunBytes);

    void restart() override;
    void take(std::string_view piece) override;
    /// Once the whole answer is in: true with its rows in the records, or false with none.
    bool finish();

private:
    bool readWaitingRows();

    RowSetDecoder& m_decoder;
    std::vector<R>& m_records;
    std::size_t m_runBytes;
    std::string m_body;
    RowSetFramer m_framer;
    std::vector<const FieldDef<R>*> m_columns;
    bool m_fieldsRead = false;
    bool m_failed = false; // a run could not be read: the whole body decides at the end
};
