#pragma once

#include "data/body_intake.h"
#include "data/row_set_decoder.h"
#include "data/row_set_framer.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// Decodes a row-set answer while it arrives, with the result that RowSetDecoder would give
/// on the whole answer: complete rows are read in runs as they come, so that little is left
/// to read after the last byte. An answer the framer finds irregular, or a run that cannot
/// be read, is left to the decoder on the whole body at the end.
class RowSetArrival : public BodyIntake {
public:
    /// Complete rows are read once this many bytes of them are waiting: enough for the
    /// parser's start-up to matter little, few enough to stay in the cache.
    static constexpr std::size_t kRunBytes = std::size_t{32} << 10;

    void restart() override;
    void take(std::string_view piece) override;
    /// Once the whole answer is in: true with its rows read, or false with none.
    bool finish();

protected:
    explicit RowSetArrival(std::size_t runBytes) : m_runBytes(runBytes) {}

    virtual void clear() = 0;
    virtual bool readFields(std::string_view names) = 0;
    virtual bool readRun(std::string_view rows) = 0;
    virtual bool decodeWhole(std::string& body) = 0;

private:
    bool readWaitingRows();

    std::size_t m_runBytes;
    std::string m_body;
    RowSetFramer m_framer;
    bool m_fieldsRead = false;
    bool m_failed = false; // a run could not be read: the whole body decides at the end
};

/// An answer's rows into records, as RowSetDecoder::decode reads them (every row, no
/// prototype).
template <class R> class RowSetStream final : public RowSetArrival {
public:
    RowSetStream(RowSetDecoder& decoder, std::vector<R>& records, std::size_t runBytes = kRunBytes)
        : RowSetArrival(runBytes), m_decoder(decoder), m_records(records) {
        m_records.clear();
    }

private:
    void clear() override {
        m_records.clear();
        m_columns.clear();
    }
    bool readFields(std::string_view names) override {
        return m_decoder.readFieldArray(names, m_columns);
    }
    bool readRun(std::string_view rows) override {
        return m_decoder.readRowRun(rows, m_columns, m_records);
    }
    bool decodeWhole(std::string& body) override { return m_decoder.decode(body, m_records); }

    RowSetDecoder& m_decoder;
    std::vector<R>& m_records;
    std::vector<const FieldDef<R>*> m_columns;
};

/// A SELECT answer into a table, as RowSetDecoder::decodeTable reads it.
class TableStream final : public RowSetArrival {
public:
    TableStream(RowSetDecoder& decoder, TOrmTable::Impl& table, std::size_t runBytes = kRunBytes)
        : RowSetArrival(runBytes), m_decoder(decoder), m_table(table) {
        m_table = {};
    }

private:
    void clear() override { m_table = {}; }
    bool readFields(std::string_view names) override {
        return m_decoder.readTableFields(names, m_table);
    }
    bool readRun(std::string_view rows) override { return m_decoder.readTableRun(rows, m_table); }
    bool decodeWhole(std::string& body) override { return m_decoder.decodeTable(body, m_table); }

    RowSetDecoder& m_decoder;
    TOrmTable::Impl& m_table;
};
