// The cable-group answer of the route sheets as the workbook reads it: decoded as the client
// decodes a SELECT answer, then read into cable groups, their equipment ends filled, placed on
// racks and drawn. Any value the server could send (negative or huge shelf, drawer and plate
// numbers, enumerations out of range, empty or repeated rack names) must give a drawing or
// nothing; a crash or a sanitizer report is a finding.
#include "data/orm_table.h"
#include "data/row_set_decoder.h"
#include "workbook/rack_cables.h"
#include "workbook/rack_drawing.h"
#include "workbook/workbook.h"

#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static RowSetDecoder decoder;
    std::string body(reinterpret_cast<const char*>(data), size);
    auto impl = std::make_shared<TOrmTable::Impl>();
    if (!decoder.decodeTable(body, *impl))
        return 0;
    TCableList cables = ReadCables(TOrmTable(impl));
    FillABEquipmentEnds(cables);
    TRackList racks;
    Workbook workbook;
    PlaceCables(cables, racks, workbook);
    for (const auto& rack : racks.Racks())
        rack->Draw();
    return 0;
}
