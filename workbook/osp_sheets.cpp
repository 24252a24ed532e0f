#include "data/site_data.h"
#include "model/cell_text.h"
#include "model/naming.h"
#include "model/text_format.h"
#include "workbook/cable_sheet_parts.h"
#include "workbook/cable_sheets.h"

using namespace cable_sheet;

namespace {

constexpr std::uint32_t kColumns = 11; // A to K
constexpr double kWidths[kColumns] = {30, 65, 75, 30, 75, 75, 250, 90, 90, 250, 250};
constexpr std::uint32_t kDataFills[kColumns] = {kGrey, kSalmon, kSalmon, kSalmon, kGreen, kGreen,
                                                kBlue, kBlue,   kBlue,   kBlue,   kBlue};

void layOutTable(Worksheet& sheet, std::uint32_t rows) {
    for (std::uint32_t column = 0; column < kColumns; ++column)
        sheet.SetColumnWidth(column, kWidths[column]);
    sheet.SetRowHeight(0, 45);
    StyleTableCells(sheet, kColumns, rows, kDataFills);

    sheet.Merge({0, 0, 0, 10});
    for (std::uint32_t column : {0u, 1u, 2u, 3u, 6u, 7u, 8u, 9u, 10u})
        sheet.Merge({1, column, 2, column});
    sheet.Merge({1, 4, 1, 5});

    const char* headers[kColumns] = {"No.",        "Term",          "Row/Rack",
                                     "Pos",        "Other End",     nullptr,
                                     "Traffic",    "Date Modified", "TX-OPS Info Corrected",
                                     "Patched To", "Comment"};
    for (std::uint32_t column = 0; column < kColumns; ++column)
        if (headers[column])
            sheet.SetText(1, column, headers[column]);
    sheet.SetText(2, 4, "STAC");
    sheet.SetText(2, 5, "Distance");
    for (std::uint32_t row = 0; row < rows; ++row)
        sheet.SetNumber(kFirstDataRow + row, 0, row + 1);
}

std::string titlePrefix(TShelfType shelfType) {
    switch (shelfType) {
    case st3M:
        return "(3M) ";
    case stFACT:
        return "(HD Frame) ";
    case stODF:
        return "(ODF) ";
    default:
        return {};
    }
}

std::string title(const TOrmNode& cable, const TOrmPort& firstPort) {
    return titlePrefix(firstPort.ShelfType) +
           formatText("%s-%s %s %.2lld/%.2lld", cable.StacA().c_str(), cable.StacB().c_str(),
                      cable.NodeType().c_str(), static_cast<long long>(cable.NodeNo()),
                      static_cast<long long>(cable.NumPorts()));
}

// Column I stays empty: it is left for corrections written by hand on the printout.
void writePortRow(Worksheet& sheet, std::uint32_t row, const TOrmPort& port) {
    PutText(sheet, row, 1, std::string(port.TermTypeText()));
    PutText(sheet, row, 2, PortLabel(port));
    PutText(sheet, row, 3, formatInteger(port.PortPos));
    PutText(sheet, row, 4, port.RSST);
    PutText(sheet, row, 5, DistanceText(port.Distance));
    if (port.TrafficRec)
        PutText(sheet, row, 6, port.TrafficRec->TrafficName);
    PutText(sheet, row, 7, DateText(port.EditedOn));
    if (port.PatchedPort)
        PutText(sheet, row, 9, PatchLabel(*port.PatchedPort));
    PutText(sheet, row, 10, UnixLineBreaks(port.Notes));
}

} // namespace

bool CreateOSPSheets(Workbook& workbook, const TSiteData& site, std::string& message,
                     const SheetDone& done) {
    const CableSheetKind osp{
        .kind = enOSP,
        .lastColumn = kColumns - 1,
        .layOutTable = layOutTable,
        .writePorts =
            [](Worksheet& sheet, const TOrmNode& cable, const std::vector<const TOrmPort*>& ports) {
                std::uint32_t row = kFirstDataRow;
                if (!ports.empty())
                    sheet.SetText(0, 0, title(cable, *ports.front()));
                for (const TOrmPort* port : ports)
                    writePortRow(sheet, row++, *port);
                return row;
            },
    };
    return CreateCableSheets(workbook, site, osp, message, done);
}
