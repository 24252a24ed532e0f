#include "data/site_data.h"
#include "model/cell_text.h"
#include "model/text_format.h"
#include "workbook/cable_sheet_parts.h"
#include "workbook/cable_sheets.h"

using namespace cable_sheet;

namespace {

constexpr std::uint32_t kColumns = 14; // A to N
constexpr double kWidths[kColumns] = {50, 50, 70, 50, 50, 50, 50, 70, 50, 50, 50, 80, 200, 200};
constexpr std::uint32_t kDataFills[kColumns] = {kGrey,  kSalmon, kSalmon, kSalmon, kGreen,
                                                kGreen, kBlue,   kBlue,   kBlue,   kBlue,
                                                kBlue,  kBlue,   kBlue,   kBlue};
// The first column of each side's termination block: B for the OSP side, G for the equipment.
constexpr std::uint32_t kOspSide = 1;
constexpr std::uint32_t kEquipmentSide = 6;

void layOutTable(Worksheet& sheet, std::uint32_t rows) {
    for (std::uint32_t column = 0; column < kColumns; ++column)
        sheet.SetColumnWidth(column, kWidths[column]);
    sheet.SetRowHeight(0, 45);
    sheet.SetRowHeight(2, 45);
    StyleTableCells(sheet, kColumns, rows, kDataFills);

    const std::uint32_t lastRow = kFirstDataRow + rows - 1;
    sheet.Merge({0, 0, 0, 13});
    sheet.Merge({1, 0, 2, 0});
    sheet.Merge({1, 1, 1, 5});
    sheet.Merge({1, 6, 1, 11});
    sheet.Merge({1, 12, 2, 12});
    sheet.Merge({1, 13, 2, 13});
    if (rows > 1)
        for (std::uint32_t column : {1u, 2u, 6u, 7u})
            sheet.Merge({kFirstDataRow, column, lastRow, column});

    sheet.SetText(1, 0, "Fibre");
    sheet.SetText(1, 1, "3M Side Termination");
    sheet.SetText(1, 6, "Equipment Side Termination");
    sheet.SetText(1, 12, "Traffic");
    sheet.SetText(1, 13, "Notes");
    const char* sideHeaders[5] = {"Rack", "Shelf", "Face Plate", "Pos", "Term"};
    for (std::uint32_t i = 0; i < 5; ++i) {
        sheet.SetText(2, kOspSide + i, sideHeaders[i]);
        sheet.SetText(2, kEquipmentSide + i, sideHeaders[i]);
    }
    sheet.SetText(2, 11, "Equipment");
    for (std::uint32_t row = 0; row < rows; ++row)
        for (std::uint32_t column : {0u, 4u, 9u})
            sheet.SetNumber(kFirstDataRow + row, column, row + 1);
}

struct SideHeaders {
    const char* prefix; // before "OSP Side Termination" / "EQU Side Termination"
    const char* shelf;
    const char* drawer;
};

/// Nothing for the shelf types whose sheets keep the layout's headers.
std::optional<SideHeaders> sideHeaders(TShelfType shelfType) {
    switch (shelfType) {
    case st3M:
        return SideHeaders{"(3M) ", "Shelf", "Draw"};
    case stFACT:
        return SideHeaders{"(HD Frame) ", "Shelf", "NA"};
    case stFOMS:
    case stMFPS:
    case stBreakout:
        return SideHeaders{"", "Shelf", "NA"};
    case stBlock:
        return SideHeaders{"(OMDF) ", "Block", "Vertical"};
    case stODF:
        return SideHeaders{"(ODF) ", "Block", "Row"};
    case stOFTP_3F:
    case stOFTP_4F:
        return SideHeaders{"", "Shelf", "Face Plate"};
    case stSystem:
    case stSlack:
        break;
    }
    return std::nullopt;
}

void writeSideHeaders(Worksheet& sheet, std::uint32_t side, const char* sideName,
                      TShelfType shelfType) {
    const std::optional<SideHeaders> headers = sideHeaders(shelfType);
    if (!headers)
        return;
    sheet.SetText(1, side, std::string(headers->prefix) + sideName + " Side Termination");
    sheet.SetText(2, side + 1, headers->shelf);
    sheet.SetText(2, side + 2, headers->drawer);
}

/// The shelf position column: the drawer, block row or face plate where the hardware has
/// one, else the kind of shelf.
std::string shelfPosition(const TOrmPort& port) {
    switch (port.ShelfType) {
    case st3M:
    case stBlock:
    case stODF:
    case stOFTP_3F:
    case stOFTP_4F:
        return formatInteger(port.CDFVR);
    case stFACT:
        return "FACT";
    case stFOMS:
        return "FOMS";
    case stMFPS:
        return "MFPS";
    case stBreakout:
        return "Breakout";
    case stSystem:
        return "System";
    case stSlack:
        break;
    }
    return {};
}

/// Rack, shelf, shelf position, position and termination of one side, from column `side` on.
void writeSide(Worksheet& sheet, std::uint32_t row, std::uint32_t side, const TOrmPort& port) {
    PutText(sheet, row, side, port.Rack);
    sheet.SetNumber(row, side + 1, static_cast<double>(port.SB));
    PutText(sheet, row, side + 2, shelfPosition(port));
    PutText(sheet, row, side + 3, formatInteger(port.PortPos));
    PutText(sheet, row, side + 4, std::string(port.TermTypeText()));
}

void writePortRow(Worksheet& sheet, std::uint32_t row, const TOrmNode& cable,
                  const TOrmPort& port) {
    sheet.SetNumber(row, 0, static_cast<double>(port.PortNo));
    writeSide(sheet, row, kOspSide, port);
    if (port.PairPort) {
        writeSide(sheet, row, kEquipmentSide, *port.PairPort);
    } else {
        // An OSP-side port without its equipment-side partner: the equipment columns stay
        // empty (even of the row's counter) rather than show a position that does not exist.
        for (std::uint32_t column = kEquipmentSide; column < kEquipmentSide + 5; ++column)
            sheet.ClearValue(row, column);
    }
    PutText(sheet, row, 11, cable.NodeType());
    if (port.TrafficRec)
        PutText(sheet, row, 12, port.TrafficRec->TrafficName);
    PutText(sheet, row, 13, UnixLineBreaks(port.Notes));
}

} // namespace

bool CreateIFCSheets(Workbook& workbook, const TSiteData& site, std::string& message,
                     const SheetDone& done) {
    const CableSheetKind ifc{
        .kind = enIFC,
        .lastColumn = kColumns - 1,
        .layOutTable = layOutTable,
        .writePorts =
            [](Worksheet& sheet, const TOrmNode& cable, const std::vector<const TOrmPort*>& ports) {
                std::uint32_t row = kFirstDataRow;
                for (const TOrmPort* port : ports) {
                    if (port->PortType != ptIFC_OSP)
                        continue;
                    if (row == kFirstDataRow) {
                        sheet.SetText(0, 0,
                                      formatText("%s-%s TF%.4lld", cable.StacA().c_str(),
                                                 cable.StacB().c_str(),
                                                 static_cast<long long>(cable.NodeNo())));
                        writeSideHeaders(sheet, kOspSide, "OSP", port->ShelfType);
                        if (port->PairPort)
                            writeSideHeaders(sheet, kEquipmentSide, "EQU",
                                             port->PairPort->ShelfType);
                    }
                    writePortRow(sheet, row++, cable, *port);
                }
                return row;
            },
    };
    return CreateCableSheets(workbook, site, ifc, message, done);
}
