/*
 * These tests store cables and ports on the server, have the label lists built from them and
 * compare the lists with the expected texts. side() fills one side of a cable with a run of fibres
 * on one shelf, and each such run is a group that can appear on a label. The IFC list is flat,
 * three texts to a label: title, OSP side, equipment side. BuildPages then turns the finished
 * lists into pages, with a Choice telling which kinds to include. The notation of a single side is
 * checked on its own, without a server.
 */
#include "labels/ifc_labels.h"
#include "tests/labels/label_site.h"

// The IFC cable label lists against a real server, each test on a site of its own.

namespace {

using Texts = std::vector<std::string>;

class IfcLabels : public BlankServerTest {
protected:
    void SetUp() override {
        BlankServerTest::SetUp();
        client = admin();
    }

    // Ports first..last of one side of an IFC cable at positions from firstPos on.
    void side(LabelSite& site, TID cable, TPortType type, int first, int last, TShelfType shelf,
              const std::string& rack, int sb, int cdfvr, int firstPos) {
        // Fibre number and shelf position run in step but may start apart: fibres 7 to 12 with
        // firstPos 1 take positions 1 to 6. The labels print positions, not fibre numbers.
        for (int no = first; no <= last; ++no)
            site.add(site.port(cable, type, no, shelf, rack, sb, cdfvr, firstPos + no - first));
    }

    // Handed by reference to LabelSite, which is a local of the test body and so is gone before
    // the fixture releases the client.
    std::unique_ptr<TRestClient> client;
};

} // namespace

TEST(IfcGroupSideText, EachShelfTypeInItsNotation) {
    // Every row gets the same numbers 3, 2, 1 and 12, so the text shows which of them a shelf type
    // uses and where. stFACT leaves the 2 out, stOFTP_3F writes it after the shelf as F2, and
    // stBlock puts it first, as V2B3.
    const struct {
        TShelfType shelf;
        const char* text;
    } cases[] = {
        {stFACT, "ABC  5A6S3P1-12"},      {stFOMS, "ABC  5A6S3P1-12"},
        {stMFPS, "ABC  5A6S3P1-12"},      {stBreakout, "ABC  5A6S3P1-12"},
        {stOFTP_3F, "ABC  5A6S3F2P1-12"}, {stOFTP_4F, "ABC  5A6S3F2P1-12"},
        {st3M, "ABC  5A6S3D2P1-12"},      {stBlock, "ABC  5A6V2B3P1-12"},
        {stODF, "ABC  5A6B3R2P1-12"},     {stSystem, "Shelf Type"},
        {stSlack, "Shelf Type"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ifc_labels::GroupSideText(c.shelf, "ABC", "5A6", 3, 2, 1, 12), c.text) << c.shelf;
    // A value outside the table gives an empty text, unlike stSystem and stSlack, which give the
    // fixed words "Shelf Type".
    EXPECT_EQ(ifc_labels::GroupSideText(static_cast<TShelfType>(42), "ABC", "5A6", 3, 2, 1, 12),
              "");
}

TEST_F(IfcLabels, IfcLabels_PairTheSidesOfEachGroupWithTheCableNumberAsTitle) {
    LabelSite site(*client, "IFCA");
    const TID cable = site.cable(enIFC, "ABC", "DEF", "IFC", 12, 12);
    side(site, cable, ptIFC_OSP, 1, 12, stOFTP_3F, "5A6", 3, 2, 1);
    // Starting at position 13 makes fibres 1 to 12 read P13-24, so a label built from fibre
    // numbers would not match.
    side(site, cable, ptIFC_EQU, 1, 12, stFOMS, "7B1", 4, 0, 13);

    ifc_labels::Lists lists;
    ASSERT_TRUE(ifc_labels::BuildIFCLabels(*client, {cable}, lists));
    EXPECT_EQ(lists.IFCLabels, (Texts{"TF 0012", "ABC  5A6S3F2P1-12", "DEF  7B1S4P13-24"}));

    const ifc_labels::Choice onlyIfc{true, false, false, false};
    const TLabelDocument document = ifc_labels::BuildPages(lists, onlyIfc, fixedWidth);
    // One label of three texts makes two pages, the second with the side lines exchanged. Box 0 is
    // the title and box 1 the spacer, so the sides are in boxes 2 and 3.
    ASSERT_EQ(document.pages.size(), 2u);
    for (const TLabelPage& page : document.pages) {
        EXPECT_EQ(page.paperWidth, 66);
        EXPECT_EQ(page.boxes.at(0).text, "TF 0012");
    }
    EXPECT_EQ(document.pages[0].boxes[2].text, "ABC  5A6S3F2P1-12");
    EXPECT_EQ(document.pages[0].boxes[3].text, "DEF  7B1S4P13-24");
    EXPECT_EQ(document.pages[1].boxes[2].text, "DEF  7B1S4P13-24");
    EXPECT_EQ(document.pages[1].boxes[3].text, "ABC  5A6S3F2P1-12");
}

TEST_F(IfcLabels, IfcLabels_GroupsFollowTheirFirstFibreSoEachOspGroupMeetsItsEquipmentGroup) {
    LabelSite site(*client, "IFCB");
    // Fibres 1-6 and 7-12 on different shelves on both sides, added out of order, with a
    // block shelf on the OSP side and a system shelf on one equipment group.
    const TID cable = site.cable(enIFC, "ABC", "DEF", "IFC", 7, 12);
    side(site, cable, ptIFC_EQU, 7, 12, stSystem, "9C9", 1, 1, 1);
    side(site, cable, ptIFC_OSP, 7, 12, stBlock, "5A6", 1, 2, 7);
    // Ordered by block, this group would come second, after block 1 with fibres 7 to 12, and would
    // meet the wrong equipment shelf. Ordered by first fibre it comes first and meets 7B1, which
    // also holds fibres 1 to 6.
    side(site, cable, ptIFC_OSP, 1, 6, stBlock, "5A6", 5, 2, 1);
    side(site, cable, ptIFC_EQU, 1, 6, st3M, "7B1", 4, 3, 1);
    // A second cable, numbered lower, comes first.
    const TID first = site.cable(enIFC, "ABC", "GHI", "IFC", 3, 2);
    side(site, first, ptIFC_OSP, 1, 2, stFACT, "1A1", 1, 0, 1);
    side(site, first, ptIFC_EQU, 1, 2, stODF, "2A2", 2, 3, 5);

    ifc_labels::Lists lists;
    // Cable 7 is both created and passed ahead of cable 3, so the order of the result comes from
    // the cable numbers.
    ASSERT_TRUE(ifc_labels::BuildIFCLabels(*client, {cable, first}, lists));
    EXPECT_EQ(lists.IFCLabels, (Texts{"TF 0003", "ABC  1A1S1P1-2", "GHI  2A2B2R3P5-6",   //
                                      "TF 0007", "ABC  5A6V2B5P1-6", "DEF  7B1S4D3P1-6", //
                                      "TF 0007", "ABC  5A6V2B1P7-12", "Shelf Type"}));
}

// One OSP shelf of 24 fibres ending on two equipment shelves of 12: each label names the
// fibres both its sides hold, and the next cable's groups meet only each other.
TEST_F(IfcLabels, IfcLabels_AGroupSplitOverTwoShelvesMeetsEachPartOfItsOwnCable) {
    LabelSite site(*client, "IFCS");
    const TID split = site.cable(enIFC, "ABC", "DEF", "IFC", 1, 24);
    side(site, split, ptIFC_OSP, 1, 24, stFACT, "5A6", 1, 1, 1);
    side(site, split, ptIFC_EQU, 1, 12, stOFTP_3F, "7B1", 1, 1, 1);
    // Fibre 13 is at position 13 on the OSP shelf but at position 1 here. The second label
    // therefore reads P13-24 on one line and P1-12 on the other for the same twelve fibres.
    side(site, split, ptIFC_EQU, 13, 24, stOFTP_3F, "7B1", 2, 1, 1);
    // Same stations and racks as the split cable, so its groups have to be kept apart by cable.
    const TID next = site.cable(enIFC, "ABC", "DEF", "IFC", 2, 12);
    side(site, next, ptIFC_OSP, 1, 12, stFACT, "5A6", 2, 1, 1);
    side(site, next, ptIFC_EQU, 1, 12, stOFTP_3F, "7B1", 3, 1, 1);

    ifc_labels::Lists lists;
    ASSERT_TRUE(ifc_labels::BuildIFCLabels(*client, {split, next}, lists));
    EXPECT_EQ(lists.IFCLabels, (Texts{"TF 0001", "ABC  5A6S1P1-12", "DEF  7B1S1F1P1-12",  //
                                      "TF 0001", "ABC  5A6S1P13-24", "DEF  7B1S2F1P1-12", //
                                      "TF 0002", "ABC  5A6S2P1-12", "DEF  7B1S3F1P1-12"}));
}

TEST_F(IfcLabels, OtherLists_ShelvesRoutesAndFaceplatesOfTheCables) {
    LabelSite site(*client, "IFCC");
    const TID a = site.cable(enIFC, "ABC", "DEF", "IFC", 1, 4, nrB);
    side(site, a, ptIFC_OSP, 1, 2, stOFTP_3F, "5A6", 3, 2, 1);
    side(site, a, ptIFC_OSP, 3, 4, stOFTP_3F, "5A6", 3, 1, 1);
    side(site, a, ptIFC_EQU, 1, 4, stSystem, "7B1", 4, 5, 1); // no shelf number for a system shelf
    const TID b = site.cable(enIFC, "ABC", "DEF", "IFC", 2, 2, nrAB);
    side(site, b, ptIFC_OSP, 1, 2, st3M, "5A7", 3, 0, 1);
    side(site, b, ptIFC_EQU, 1, 2, stSlack, "7B2", 0, 0, 1);

    const ifc_labels::Lists lists =
        ifc_labels::BuildLabelLists(*client, {a, b}, ifc_labels::Choice{});
    EXPECT_FALSE(lists.queryFailed);
    // Three groups are on a shelf 3, two of them in rack 5A6 and one in 5A7, and two labels are
    // expected: one for each rack and shelf.
    EXPECT_EQ(lists.ShelfLabels, (Texts{"SHELF 3", "SHELF 3"}));
    // One route label for each group, not for each cable: three groups on the first cable and two
    // on the second.
    EXPECT_EQ(lists.RouteLabels,
              (Texts{"ROUTE B", "ROUTE B", "ROUTE B", "ROUTE A-B", "ROUTE A-B"}));
    // The numbers 2, 1 and 5 of the first cable come out in ascending order, the 5 from the system
    // shelf that gets no shelf label. The zeros of the second cable give none.
    EXPECT_EQ(lists.FacePlateNumbers, (Texts{"1", "2", "5"}));

    const ifc_labels::Choice textLabels{false, true, true, true};
    const TLabelDocument document = ifc_labels::BuildPages(lists, textLabels, fixedWidth);
    // Shelf, route and faceplate labels take one page per text, in that order, so page 2 is the
    // first route label.
    ASSERT_EQ(document.pages.size(), 2u + 5u + 3u);
    EXPECT_EQ(document.pages.front().boxes.at(0).text, "SHELF 3");
    EXPECT_EQ(document.pages[2].boxes.at(0).text, "ROUTE B");
    EXPECT_EQ(document.pages.back().boxes.at(0).text, "5");
    EXPECT_EQ(document.pages.back().boxes.at(0).fontSize, 16);
}
