#include "tests/workbook/site_fixture.h"
#include "workbook/generate_workbook.h"
#include "workbook/rack_cables.h"
#include "workbook/rack_drawing.h"
#include "workbook/workbook.h"

#include <gtest/gtest.h>

namespace {

std::string textAt(const Worksheet& sheet, int row, int column) {
    const Cell* cell =
        sheet.CellAt(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column));
    return cell && cell->kind == CellKind::Text ? cell->text : std::string{};
}

} // namespace

// A small site: two OSP cables sharing a 3M shelf in 5A6, an A-B IFC cable from an OFTP shelf
// in 5A6 to 7B1 (with one fibre that has no equipment end), a route B cable naming 7B1 and a
// FACT shelf in the rack O'NEIL.
class RackCablesTest : public WorkbookSiteTest {
protected:
    void buildSite(const std::string& stac) {
        addSite(stac);
        const TID first = addCable(enOSP, stac, "FAR", "OFSO", 1, 12);
        for (int no = 1; no <= 12; ++no)
            addPort(first, ptOSP, no, [](TOrmPort& p) {
                p.Rack = "5A6";
                p.SB = 3;
                p.CDFVR = 2;
                p.ShelfType = st3M;
            });
        const TID second = addCable(enOSP, stac, "FAR", "OFSO", 2, 6);
        for (int no = 1; no <= 6; ++no)
            addPort(second, ptOSP, no, [](TOrmPort& p) {
                p.Rack = "5A6";
                p.SB = 3;
                p.CDFVR = 5;
                p.ShelfType = st3M;
            });

        const TID ifc = addCable(enIFC, stac, stac, "PATCH", 1, 3, nrAB);
        for (int no = 1; no <= 3; ++no)
            addPort(ifc, ptIFC_OSP, no, [](TOrmPort& p) {
                p.Rack = "5A6";
                p.SB = 4;
                p.CDFVR = 1;
                p.SubShelf = 1;
                p.ShelfType = stOFTP_3F;
            });
        // Fibre 1 has no equipment end; 2 and 3 end in different racks.
        addPort(ifc, ptIFC_EQU, 2, [](TOrmPort& p) {
            p.Rack = "7B1";
            p.SB = 4;
            p.CDFVR = 0;
            p.SubShelf = 2;
            p.ShelfType = stOFTP_4F;
        });
        addPort(ifc, ptIFC_EQU, 3, [](TOrmPort& p) {
            p.Rack = "7B9";
            p.SB = 5;
            p.CDFVR = 1;
            p.SubShelf = 2;
            p.ShelfType = stOFTP_4F;
        });

        const TID block = addCable(enOSP, "NEAR", stac, "OFSU", 3, 1, nrB);
        addPort(block, ptOSP, 1, [](TOrmPort& p) {
            p.Rack = "7B1";
            p.SB = 1;
            p.CDFVR = 1;
            p.ShelfType = stBlock;
        });
        const TID fact = addCable(enOSP, "NEAR", stac, "OFSO", 4, 2, nrB);
        for (int no = 1; no <= 2; ++no)
            addPort(fact, ptOSP, no, [](TOrmPort& p) {
                p.Rack = "O'NEIL";
                p.SB = 1;
                p.ShelfType = stFACT;
            });
        // A rack used only by a system port is not drawn.
        const TID system = addCable(enSYS, stac, stac, "DWDM", 1, 1);
        addPort(system, ptSYS, 1, [](TOrmPort& p) {
            p.Rack = "9S9";
            p.ShelfType = stSystem;
        });
    }
};

TEST_F(RackCablesTest, QueriesQuoteRackNamesAndPickTheEquipmentEndDeterministically) {
    buildSite("RCK1");
    const std::string names = LoadRackNames(client(), siteId);
    EXPECT_EQ(names, "'5A6','7B1','O''NEIL'");

    const TCableList cables = LoadCables(client(), names, siteId);
    ASSERT_EQ(cables.size(), 6u);
    // By rack, then shelf from the highest down, then drawer.
    const TCable& ifcSide = cables[0];
    EXPECT_EQ(ifcSide.Rack, "5A6");
    EXPECT_EQ(ifcSide.SB, 4);
    EXPECT_EQ(ifcSide.PortType, ptIFC_OSP);
    EXPECT_EQ(ifcSide.FirstPort, 1);
    EXPECT_EQ(ifcSide.LastPort, 3);
    // The partner of the lowest fibre that has one (fibre 2), not of any fibre.
    EXPECT_EQ(ifcSide.EQ_RACK, "7B1");
    EXPECT_EQ(ifcSide.EQ_SB, 4);
    EXPECT_EQ(ifcSide.EQ_CDFVR, 0);
    EXPECT_EQ(cables[1].CDFVR, 2);
    EXPECT_EQ(cables[2].CDFVR, 5);
    EXPECT_EQ(cables[2].LastPort, 6);
    // The A-B equipment-side group takes its equipment end from the OSP side's group.
    const TCable& equipmentSide = cables[3];
    EXPECT_EQ(equipmentSide.Rack, "7B1");
    EXPECT_EQ(equipmentSide.PortType, ptIFC_EQU);
    EXPECT_EQ(equipmentSide.EQ_RACK, "5A6");
    EXPECT_EQ(equipmentSide.EQ_SB, 4);
    EXPECT_EQ(equipmentSide.EQ_CDFVR, 1);
    EXPECT_EQ(cables[4].ShelfType, stBlock);
    EXPECT_EQ(cables[5].Rack, "O'NEIL");

    EXPECT_TRUE(LoadCables(client(), "", siteId).empty());
}

TEST_F(RackCablesTest, PlacementOnRacksShelvesDrawersAndFacePlates) {
    buildSite("RCK2");
    const TCableList cables = LoadCables(client(), LoadRackNames(client(), siteId), siteId);
    ASSERT_EQ(cables.size(), 6u);
    TRackList racks;
    Workbook book;
    PlaceCables(cables, racks, book);

    ASSERT_EQ(racks.Racks().size(), 3u);
    TRack* a = racks.FindRack("5A6");
    TRack* b = racks.FindRack("7B1");
    TRack* oneil = racks.FindRack("O'NEIL");
    ASSERT_TRUE(a && b && oneil);
    EXPECT_EQ(a->Route, nrA); // the OSP side of an A-B cable
    EXPECT_EQ(b->Route, nrB); // its equipment side
    EXPECT_EQ(oneil->Route, nrB);
    EXPECT_EQ(oneil->Column(), 44);

    // 5A6: the OFTP shelf 4 first, then the 3M shelf 3 with its slack shelf 2.
    ASSERT_EQ(a->Shelves().size(), 3u);
    auto* oftp = dynamic_cast<TShelfOFTP3F*>(a->Shelves()[0].get());
    auto* drawers = dynamic_cast<TShelf12Drawer*>(a->Shelves()[1].get());
    ASSERT_TRUE(oftp && drawers);
    EXPECT_EQ(oftp->Number, 4);
    EXPECT_EQ(oftp->FacePlates[0].CableName, cables[0].NodeName);
    EXPECT_EQ(oftp->FacePlates[0].CableType, "PATCH");
    EXPECT_EQ(oftp->FacePlates[0].EquipmentText, "7B1S4");
    EXPECT_EQ(drawers->Number, 3);
    EXPECT_EQ(drawers->Drawers[1].Text1, cables[1].NodeName + " F1-12");
    EXPECT_EQ(drawers->Drawers[4].Text1, cables[2].NodeName + " F1-6");
    EXPECT_EQ(a->Shelves()[2]->Number, 2);
    EXPECT_NE(dynamic_cast<TShelfSlack*>(a->Shelves()[2].get()), nullptr);

    // 7B1: the equipment group's OFTP shelf (its face plate 0 names no plate); the block
    // cable makes the rack known but puts nothing on it.
    ASSERT_EQ(b->Shelves().size(), 1u);
    auto* equipment = dynamic_cast<TShelfOFTP4F*>(b->Shelves()[0].get());
    ASSERT_NE(equipment, nullptr);
    for (const TFacePlate& plate : equipment->FacePlates)
        EXPECT_EQ(plate.CableName, "");

    ASSERT_EQ(oneil->Shelves().size(), 1u);
    auto* fact = dynamic_cast<TShelfFACT*>(oneil->Shelves()[0].get());
    ASSERT_NE(fact, nullptr);
    EXPECT_EQ(fact->Name, cables[5].NodeName);
    EXPECT_EQ(fact->Text, cables[5].NodeName + " F1-2");
    EXPECT_EQ(fact->Kind, stFACT);

    ASSERT_EQ(book.SheetCount(), 2u);
    EXPECT_EQ(book.Sheet(0).Name(), "A-Route");
    EXPECT_EQ(book.Sheet(1).Name(), "B-Route");
    EXPECT_EQ(b->Sheet, &book.Sheet(1));
}

TEST_F(RackCablesTest, GenerateWorkbook_RouteSheetsThenCableSheets) {
    buildSite("RCK3");
    auto site = loadSite();
    Workbook book;
    std::vector<std::string> messages;
    std::vector<std::pair<std::size_t, std::size_t>> steps;
    ASSERT_TRUE(GenerateWorkbook(
        book, *site, &client(), messages,
        [&](std::size_t done, std::size_t total) { steps.emplace_back(done, total); }));
    EXPECT_TRUE(messages.empty());
    std::vector<std::string> names;
    for (std::size_t i = 0; i < book.SheetCount(); ++i)
        names.push_back(book.Sheet(i).Name());
    EXPECT_EQ(names, (std::vector<std::string>{"A-Route", "B-Route", "FAR-O-01-12", "FAR-O-02-06",
                                               "NEAR-U-03-01", "NEAR-O-04-02", "RCK3-RCK3 TF01"}));
    EXPECT_EQ(FirstCableSheet(book), 2u);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), std::make_pair(std::size_t{6}, std::size_t{6}));

    // The drawings are in the cells: rack names in the top bars, O'NEIL beside 7B1.
    EXPECT_EQ(textAt(book.Sheet(0), 5, 2), "5A6");
    EXPECT_EQ(textAt(book.Sheet(1), 5, 2), "7B1");
    EXPECT_EQ(textAt(book.Sheet(1), 5, 44), "O'NEIL");
    // 5A6's face plate 1 of the OFTP shelf (rows 12 to 17), plate at columns 7 to 15.
    EXPECT_EQ(textAt(book.Sheet(0), 16, 7), "7B1S4");

    // Without the server's rack data only the cable sheets are made.
    Workbook withoutRacks;
    ASSERT_TRUE(GenerateWorkbook(withoutRacks, *site, nullptr, messages));
    EXPECT_EQ(withoutRacks.SheetCount(), 5u);
    EXPECT_EQ(FirstCableSheet(withoutRacks), 0u);
}

TEST_F(RackCablesTest, GenerateWorkbook_ClashStopsWithBothMessages) {
    addSite("RCK4");
    addCable(enIFC, "RCK4", "X", "PATCH", 1, 1);
    addCable(enIFC, "rck4", "x", "PATCH", 1, 1);
    auto site = loadSite();
    Workbook book;
    std::vector<std::string> messages;
    EXPECT_FALSE(GenerateWorkbook(book, *site, &client(), messages));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "Error creating IFC sheets");
    EXPECT_EQ(book.SheetCount(), 1u); // no racks: the site has no ports
}
