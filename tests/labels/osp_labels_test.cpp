#include "labels/osp_labels.h"
#include "tests/labels/label_site.h"

// The OSP cable label lists against a real server, each test on a site of its own.

namespace {

using Texts = std::vector<std::string>;

class OspLabels : public BlankServerTest {
protected:
    void SetUp() override {
        BlankServerTest::SetUp();
        client = admin();
    }

    // Fibres first..last of a cable, one after another on a shelf and drawer.
    void fibres(LabelSite& site, TID cable, int first, int last, TShelfType shelf,
                const std::string& rack, int sb, int drawer, const std::string& farEnd,
                double distance = 1.5) {
        for (int no = first; no <= last; ++no) {
            TOrmPort port = site.port(cable, ptOSP, no, shelf, rack, sb, drawer, no);
            port.RSST = farEnd;
            port.Distance = distance;
            site.add(port);
        }
    }

    std::unique_ptr<TRestClient> client;
};

} // namespace

TEST_F(OspLabels, CableLabels_OnePerDrawerWithPaddedNumbersAndDrawerNumbers) {
    LabelSite site(*client, "OSPA");
    const TID cable = site.cable(enOSP, "ABC", "XYZ", "OFSO", 3, 48);
    fibres(site, cable, 1, 24, st3M, "01A01", 1, 1, "XYZ");
    fibres(site, cable, 25, 48, st3M, "01A01", 1, 2, "XYZ");
    // A FACT shelf has no drawers: a cable label but no drawer number.
    const TID fact = site.cable(enOSP, "ABC", "DEF", "SM", 12, 144);
    fibres(site, fact, 1, 12, stFACT, "01A02", 1, 0, "DEF");

    osp_labels::Lists lists;
    ASSERT_TRUE(osp_labels::BuildCableLabels(*client, {cable, fact}, lists));
    EXPECT_EQ(lists.DrawerNumbers, (Texts{"D1", "D2"}));
    EXPECT_EQ(lists.CableLabels, (Texts{"ABC-XYZ OFSO  3/48 F1-24", "ABC-XYZ OFSO  3/48 F25-48",
                                        "ABC-DEF SM 12/144 F1-12"}));
}

TEST_F(OspLabels, EndLabels_OnePerRunOfOneFarEndSortedWithoutRegardToCase) {
    LabelSite site(*client, "OSPB");
    const TID cable = site.cable(enOSP, "ABC", "XYZ", "OFSO", 1, 48);
    fibres(site, cable, 1, 12, st3M, "01A01", 1, 1, "DEF", 12.4);
    fibres(site, cable, 13, 24, st3M, "01A01", 1, 1, "GHI", 3);
    // Drawer 2: a fibre without a far end between two runs to the same STAC ends the run.
    fibres(site, cable, 25, 29, st3M, "01A01", 1, 2, "DEF", 12.4);
    fibres(site, cable, 30, 30, st3M, "01A01", 1, 2, "");
    fibres(site, cable, 31, 36, st3M, "01A01", 1, 2, "DEF", 12.4);
    // Fibres on a system shelf get no end label.
    fibres(site, cable, 37, 48, stSystem, "01A01", 1, 3, "JKL");
    // A second cable whose first run differs only in case is the same label.
    const TID second = site.cable(enOSP, "ABC", "XYZ", "OFSO", 2, 12);
    fibres(site, second, 1, 12, st3M, "01A03", 1, 1, "def", 12.4);
    fibres(site, second, 13, 13, st3M, "01A03", 1, 1, "ABC", 2.25);

    osp_labels::Lists lists;
    ASSERT_TRUE(osp_labels::BuildEndLabels(*client, {cable, second}, lists));
    EXPECT_EQ(lists.EndLabels,
              (Texts{"FIB 1-12 DEF 12.400KM", "FIB 13-13 ABC 2.250KM", "FIB 13-24 GHI 3.000KM",
                     "FIB 25-29 DEF 12.400KM", "FIB 31-36 DEF 12.400KM"}));
}

TEST_F(OspLabels, ShelfLabels_SkipShelfZeroAndRepeatAShelfOfTwoRacks) {
    LabelSite site(*client, "OSPC");
    const TID cable = site.cable(enOSP, "ABC", "XYZ", "OFSO", 1, 48);
    fibres(site, cable, 1, 12, st3M, "01A01", 3, 1, "XYZ");
    fibres(site, cable, 13, 24, st3M, "01A02", 3, 1, "XYZ");
    fibres(site, cable, 25, 36, stFOMS, "01A01", 0, 0, "XYZ");
    fibres(site, cable, 37, 40, stMFPS, "01A01", 1, 0, "XYZ");
    fibres(site, cable, 41, 48, stODF, "01A01", 7, 1, "XYZ");

    osp_labels::Lists lists;
    ASSERT_TRUE(osp_labels::BuildShelfLabels(*client, {cable}, lists));
    EXPECT_EQ(lists.ShelfLabels, (Texts{"SHELF 1", "SHELF 3", "SHELF 3"}));
}

TEST_F(OspLabels, Pages_InPrintOrderWithBothCableLabelSetsAndOnlyTheTickedKinds) {
    LabelSite site(*client, "OSPD");
    const TID cable = site.cable(enOSP, "ABC", "XYZ", "OFSO", 3, 48);
    fibres(site, cable, 1, 24, st3M, "01A01", 2, 1, "XYZ", 1);
    fibres(site, cable, 25, 48, st3M, "01A01", 2, 2, "XYZ", 1);

    const auto texts = [](const TLabelDocument& document) {
        Texts result;
        for (const TLabelPage& page : document.pages)
            result.push_back(page.boxes.at(0).text);
        return result;
    };
    osp_labels::Choice all;
    const osp_labels::Lists lists = osp_labels::BuildLabelLists(*client, {cable}, all);
    EXPECT_FALSE(lists.queryFailed);
    const TLabelDocument document = osp_labels::BuildPages(lists, all, fixedWidth);
    EXPECT_EQ(texts(document),
              (Texts{"SHELF 2", "D1", "D2", "ABC-XYZ OFSO  3/48 F1-24", "ABC-XYZ OFSO  3/48 F25-48",
                     "ABC-XYZ OFSO  3/48 F1-24", "ABC-XYZ OFSO  3/48 F25-48",
                     "FIB 1-24 XYZ 1.000KM", "FIB 25-48 XYZ 1.000KM"}));
    for (const TLabelPage& page : document.pages) {
        EXPECT_EQ(page.boxes.at(0).fontSize, 16);
        EXPECT_NEAR(page.paperWidth, BoxWidthFor(fixedWidth, page.boxes[0].text, 16) + 8, 1e-9);
    }

    osp_labels::Choice drawerOnly{false, false, false, true, false};
    const osp_labels::Lists few = osp_labels::BuildLabelLists(*client, {cable}, drawerOnly);
    EXPECT_TRUE(few.EndLabels.empty());
    EXPECT_TRUE(few.ShelfLabels.empty());
    EXPECT_EQ(texts(osp_labels::BuildPages(few, drawerOnly, fixedWidth)),
              (Texts{"ABC-XYZ OFSO  3/48 F1-24", "ABC-XYZ OFSO  3/48 F25-48"}));

    osp_labels::Choice none{false, false, false, false, false};
    EXPECT_TRUE(osp_labels::BuildPages(osp_labels::BuildLabelLists(*client, {cable}, none), none,
                                       fixedWidth)
                    .pages.empty());
    EXPECT_TRUE(
        osp_labels::BuildPages(osp_labels::BuildLabelLists(*client, {}, all), all, fixedWidth)
            .pages.empty());
}

TEST_F(OspLabels, FailedQuery_LeavesTheListsEmptyAndSaysSo) {
    TRestClient loggedOut(address());
    const osp_labels::Lists lists =
        osp_labels::BuildLabelLists(loggedOut, {1}, osp_labels::Choice{});
    EXPECT_TRUE(lists.queryFailed);
    EXPECT_TRUE(lists.CableLabels.empty());
    EXPECT_TRUE(lists.EndLabels.empty());
    EXPECT_TRUE(lists.ShelfLabels.empty());
}
