// Row-set answers as the client decodes them. The first byte picks the record type or the
// SELECT table; the rest is the answer body. A decode either succeeds or answers false with
// nothing kept: a crash, a sanitizer report or rows left behind by a failed decode is a finding.
#include "data/orm_table.h"
#include "data/row_set_decoder.h"
#include "model/records.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static RowSetDecoder decoder; // kept between inputs, as the client keeps it between answers
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool withPrototype = (data[0] & 0x80) != 0;
    switch (data[0] % 7) {
    case 0: decodeRecords<TOrmUsers>(decoder, body, withPrototype); break;
    case 1: decodeRecords<TOrmSite>(decoder, body, withPrototype); break;
    case 2: decodeRecords<TOrmNode>(decoder, body, withPrototype); break;
    case 3: decodeRecords<TOrmPort>(decoder, body, withPrototype); break;
    case 4: decodeRecords<TOrmTraffic>(decoder, body, withPrototype); break;
    case 5: decodeRecords<TOrmSlacks>(decoder, body, withPrototype); break;
    default: {
        TOrmTable::Impl table;
        decoder.decodeTable(body, table);
        break;
    }
    }
    return 0;
}
