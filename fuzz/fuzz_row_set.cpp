// Row-set answers as the client decodes them. The first byte picks the record type or the
// SELECT table; the rest is the answer body. A decode either succeeds or answers false with
// nothing kept: a crash, a sanitizer report or rows left behind by a failed decode is a finding.
// Records are also decoded as the answer arrives, in pieces and runs sized from the body: a
// result that differs from the whole answer's is a finding too.
#include "data/orm_table.h"
#include "data/row_set_stream.h"
#include "model/records.h"
#include "tests/support/records_text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

template <class R>
void decodeRecords(RowSetDecoder& decoder, std::string& body, bool withPrototype) {
    std::vector<R> records(1);
    const R prototype{};
    const bool ok = decoder.decode(body, records, 1000, withPrototype ? &prototype : nullptr);
    if (!ok && !records.empty()) {
        std::fprintf(stderr, "a failed decode kept %zu records\n", records.size());
        std::abort();
    }
}

template <class R> void streamRecords(RowSetDecoder& decoder, const std::string& answer) {
    std::string whole = answer;
    std::vector<R> expected;
    const bool wholeOk = decoder.decode(whole, expected);
    const std::size_t pieceBytes = 1 + answer.size() % 13;
    const std::size_t runBytes = 1 + answer.size() % 97;
    std::vector<R> records(1);
    RowSetStream<R> stream(decoder, records, runBytes);
    for (std::size_t at = 0; at < answer.size(); at += pieceBytes)
        stream.take(std::string_view(answer).substr(at, pieceBytes));
    const bool ok = stream.finish();
    if (ok != wholeOk || recordsText(records) != recordsText(expected)) {
        std::fprintf(stderr, "decoded as it arrived: %s with %zu records; whole: %s with %zu\n",
                     ok ? "ok" : "failed", records.size(), wholeOk ? "ok" : "failed",
                     expected.size());
        std::abort();
    }
}

template <class R>
void decodeBoth(RowSetDecoder& decoder, const std::string& answer, bool withPrototype) {
    std::string body = answer;
    decodeRecords<R>(decoder, body, withPrototype);
    streamRecords<R>(decoder, answer);
}

void streamTable(RowSetDecoder& decoder, const std::string& answer) {
    std::string whole = answer;
    TOrmTable::Impl expected;
    const bool wholeOk = decoder.decodeTable(whole, expected);
    const std::size_t pieceBytes = 1 + answer.size() % 13;
    TOrmTable::Impl table;
    TableStream stream(decoder, table, 1 + answer.size() % 97);
    for (std::size_t at = 0; at < answer.size(); at += pieceBytes)
        stream.take(std::string_view(answer).substr(at, pieceBytes));
    const bool ok = stream.finish();
    // A failed decode leaves what it read so far, which nobody looks at.
    if (ok != wholeOk || (ok && tableText(table) != tableText(expected))) {
        std::fprintf(stderr, "a table decoded as it arrived: %s; whole: %s\n", ok ? "ok" : "failed",
                     wholeOk ? "ok" : "failed");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static RowSetDecoder decoder; // kept between inputs, as the client keeps it between answers
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool withPrototype = (data[0] & 0x80) != 0;
    switch (data[0] % 7) {
    case 0:
        decodeBoth<TOrmUsers>(decoder, body, withPrototype);
        break;
    case 1:
        decodeBoth<TOrmSite>(decoder, body, withPrototype);
        break;
    case 2:
        decodeBoth<TOrmNode>(decoder, body, withPrototype);
        break;
    case 3:
        decodeBoth<TOrmPort>(decoder, body, withPrototype);
        break;
    case 4:
        decodeBoth<TOrmTraffic>(decoder, body, withPrototype);
        break;
    case 5:
        decodeBoth<TOrmSlacks>(decoder, body, withPrototype);
        break;
    default:
        streamTable(decoder, body);
        break;
    }
    return 0;
}
