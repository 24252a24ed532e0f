#include "edits/shelf_layout_rules.h"

std::optional<TShelfLayoutRule> OSPShelfLayoutRule(TShelfType shelfType) {
    switch (shelfType) {
    case st3M:
        return TShelfLayoutRule{"  Drawer Info  ",
                                "Drawers Count",
                                "Shelf",
                                "Drawer",
                                "Pos/Drawer",
                                true,
                                "2",
                                "24",
                                1,
                                2};
    case stFACT:
    case stMFPS:
        return TShelfLayoutRule{
            "  Shelf Info  ", "Shelves Count", "Shelf", "", "Pos/Shelf", false, "1", "48", 1, 0};
    case stBlock:
        return TShelfLayoutRule{"  Block Info  ",
                                "Blocks Count",
                                "Block",
                                "Vertical",
                                "Pos/Block",
                                true,
                                "1",
                                "144",
                                1,
                                1};
    case stODF:
        return TShelfLayoutRule{
            "  ODF Info  ", "Blocks Count", "Block", "Row", "Pos/Row", true, "1", "12", 1, 1};
    default:
        return std::nullopt;
    }
}

std::optional<TShelfLayoutRule> IFCShelfLayoutRule(TShelfType shelfType) {
    switch (shelfType) {
    case st3M:
        return TShelfLayoutRule{
            "", "Drawers Count", "Shelf", "Drawer", "Pos/Drawer", true, "2", "24", 1, 1};
    case stFACT:
    case stFOMS:
    case stMFPS:
        return TShelfLayoutRule{
            "", "Shelves Count", "Shelf", "Ignore", "Pos/Shelf", false, "1", "48", 1, 1};
    case stBlock:
        return TShelfLayoutRule{"",  "Blocks Count", "Block", "Vertical", "Pos/Block", true,
                                "1", "144",          1,       1};
    case stODF:
        return TShelfLayoutRule{"",  "Blocks Count", "Block", "Row", "Pos/Row", true,
                                "1", "12",           1,       1};
    case stBreakout:
        return TShelfLayoutRule{
            "", "Shelves Count", "Shelf", "Ignore", "Pos/Shelf", false, "1", "24", 1, 1};
    case stOFTP_3F:
    case stOFTP_4F:
        return TShelfLayoutRule{
            "", "Faceplates Count", "Shelf", "Faceplate", "Pos/Face", true, "1", "12", 1, 1};
    default:
        return std::nullopt;
    }
}
