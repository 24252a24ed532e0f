#include "labels/tail_labels.h"
#include "model/naming.h"
#include "tests/labels/label_site.h"

// Patch-tail labels and legends from a site cache loaded from a real server.

namespace {

using Texts = std::vector<std::string>;

struct Tail {
    std::string line1, line2, pos1, pos2;
    bool operator==(const Tail&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Tail& tail) {
    return out << '[' << tail.line1 << '|' << tail.line2 << '|' << tail.pos1 << '|' << tail.pos2
               << ']';
}

std::vector<Tail> tailsOf(const TLabelDocument& document) {
    std::vector<Tail> tails;
    for (const TLabelPage& page : document.pages)
        tails.push_back({page.boxes.at(0).text, page.boxes.at(1).text, page.boxes.at(3).text,
                         page.boxes.at(4).text});
    return tails;
}

std::vector<Texts> linesOf(const TLabelDocument& document) {
    std::vector<Texts> lines;
    for (const TLabelPage& page : document.pages)
        lines.push_back({page.boxes.at(0).text, page.boxes.at(1).text});
    return lines;
}

class TailLabels : public BlankServerTest {
protected:
    void SetUp() override {
        BlankServerTest::SetUp();
        client = admin();
    }
    std::unique_ptr<LoadedSite> load(const LabelSite& site) {
        return std::make_unique<LoadedSite>(address(), server().adminName(),
                                            server().adminPassword(), site.siteId());
    }
    std::unique_ptr<TRestClient> client;
};

} // namespace

TEST(TailSplit, SplitAtFirstBlank) {
    using Split = std::pair<std::string, std::string>;
    EXPECT_EQ(tail_labels::SplitAtFirstBlank("CHB-NWT DWDM 001"), (Split{"CHB-NWT", "DWDM 001"}));
    EXPECT_EQ(tail_labels::SplitAtFirstBlank("SINGLE"), (Split{"", "SINGLE"}));
    EXPECT_EQ(tail_labels::SplitAtFirstBlank(""), (Split{"", ""}));
    EXPECT_EQ(tail_labels::SplitAtFirstBlank(" LEADING"), (Split{"", "LEADING"}));
    EXPECT_TRUE(IsPrePatchTraffic("pre-patch"));
    EXPECT_TRUE(IsPrePatchTraffic("Pre Patch"));
    EXPECT_FALSE(IsPrePatchTraffic("PRE-PATCH 2"));
}

TEST_F(TailLabels, Tails_TrafficLeftOwnPositionThenFarEndRight) {
    LabelSite site(*client, "TAILA");
    const TID osp = site.cable(enOSP, "CHB", "NWT", "OFSO", 1, 12);
    const TID fact = site.cable(enOSP, "CHB", "RDL", "OFSO", 2, 12);
    const char* names[][2] = {{"CHB-NWT DWDM 001", "CCT-77"},
                              {"pre-patch", "CCT-1"},
                              {"PRE PATCH", ""},
                              {"SINGLE", ""},
                              {"ABC DEF GHI", ""}};
    std::vector<TID> ports;
    for (int i = 0; i < 5; ++i) {
        const TID own = site.add(site.port(osp, ptOSP, i + 1, st3M, "01A01", 1, 1, i + 1));
        const TID far = site.add(site.port(fact, ptOSP, i + 1, stFACT, "01A02", 1, 0, i + 1));
        site.patch(own, far, site.traffic(names[i][0], names[i][1]));
        ports.push_back(own);
    }
    // Neither traffic nor patch; and the far end of the first patch, listed after it.
    const TID bare = site.add(site.port(osp, ptOSP, 6, st3M, "01A01", 1, 1, 6));
    const auto loaded = load(site);
    auto list = loaded->ports({ports[0], ports[1], ports[2], ports[3], ports[4], bare});
    list.push_back(loaded->port(ports[0])->PatchedPort);

    tail_labels::Choice choice;
    choice.legends = choice.systemLegends = false;
    TLabelDocument document = tail_labels::BuildPages(list, loaded->cache(), choice, fixedWidth);
    EXPECT_EQ(tailsOf(document),
              (std::vector<Tail>{{"CHB-NWT", "DWDM 001", "01A01S1D1P1", "01A02S1P1"},
                                 {"01A01S1D1P2", "01A02S1P2", "01A01S1D1P2", "01A02S1P2"},
                                 {"01A01S1D1P3", "01A02S1P3", "01A01S1D1P3", "01A02S1P3"},
                                 {"", "SINGLE", "01A01S1D1P4", "01A02S1P4"},
                                 {"ABC", "DEF GHI", "01A01S1D1P5", "01A02S1P5"},
                                 {"", "", "01A01S1D1P6", ""},
                                 {"CHB-NWT", "DWDM 001", "01A02S1P1", "01A01S1D1P1"}}));

    choice.positionsBothSides = false;
    choice.circuitNames = true;
    document = tail_labels::BuildPages(list, loaded->cache(), choice, fixedWidth);
    const auto tails = tailsOf(document);
    ASSERT_EQ(tails.size(), 7u);
    EXPECT_EQ(tails[0], (Tail{"CHB-NWT DWDM 001", "CCT-77", "01A01S1D1P1", "01A02S1P1"}));
    EXPECT_EQ(tails[1],
              (Tail{"", "", "01A01S1D1P2", "01A02S1P2"})); // pre-patch wins over its circuit
    EXPECT_EQ(tails[2], (Tail{"", "", "01A01S1D1P3", "01A02S1P3"}));
    EXPECT_EQ(tails[4],
              (Tail{"ABC", "DEF GHI", "01A01S1D1P5", "01A02S1P5"})); // empty circuit: split name
    for (const TLabelPage& page : document.pages) {
        EXPECT_EQ(page.marginLeft, 3);
        EXPECT_NEAR(page.paperWidth, 20 + 2 * page.boxes[0].width, 1e-9);
    }
}

TEST_F(TailLabels, Legends_OnePerDrawerAndTrafficWithTheSystemThatCarriesIt) {
    LabelSite site(*client, "TAILB");
    const TID osp = site.cable(enOSP, "CHB", "NWT", "OFSO", 1, 48);
    const TID dwdm = site.cable(enSYS, "", "", "DWDM", 0, 0);
    const TID t1 = site.traffic("CHB-NWT DWDM 001");
    const TID t2 = site.traffic("CHB-RDL MUX 001");
    const TID uncarried = site.traffic("NOSYS TRAFFIC");
    TOrmPort carrier = site.port(dwdm, ptSYS, 1, stSystem, "02A01", 1, 2, 3);
    carrier.SubShelf = -1;
    site.carry(site.add(carrier), t1);
    TOrmPort second = site.port(dwdm, ptSYS, 2, stSystem, "02A01", 1, 2, 4);
    second.SubShelf = -1;
    site.carry(site.add(second), t2);

    std::vector<TID> drawer;
    for (int no = 1; no <= 12; ++no) {
        drawer.push_back(site.add(site.port(osp, ptOSP, no, st3M, "01A01", 1, 1, no)));
        site.carry(drawer.back(), t1);
    }
    const TID otherTraffic = site.add(site.port(osp, ptOSP, 13, st3M, "01A01", 1, 1, 13));
    site.carry(otherTraffic, t2);
    const TID oftp = site.add(site.port(osp, ptOSP, 14, stOFTP_3F, "01A01", 2, 1, 1));
    site.carry(oftp, t1);
    const TID noSystem = site.add(site.port(osp, ptOSP, 15, st3M, "01A01", 3, 1, 1));
    site.carry(noSystem, uncarried);
    // Shelf 1 drawer 12 and shelf 11 drawer 2 of one rack and traffic are two positions.
    const TID shelf1drawer12 = site.add(site.port(osp, ptOSP, 16, st3M, "01A03", 1, 12, 1));
    const TID shelf11drawer2 = site.add(site.port(osp, ptOSP, 17, st3M, "01A03", 11, 2, 1));
    site.carry(shelf1drawer12, uncarried);
    site.carry(shelf11drawer2, uncarried);
    const TID foms = site.add(site.port(osp, ptOSP, 18, stFOMS, "01A04", 1, 0, 1));
    site.carry(foms, t2);
    // One custom port on two drawers names one system port.
    TOrmPort custom1 = site.port(osp, ptOSP, 19, st3M, "01A05", 1, 1, 1);
    custom1.CustPort = "ETH0";
    TOrmPort custom2 = site.port(osp, ptOSP, 20, st3M, "01A05", 1, 2, 1);
    custom2.CustPort = "ETH0";
    const TID c1 = site.add(custom1);
    const TID c2 = site.add(custom2);
    site.carry(c1, t1);
    site.carry(c2, t1);

    const auto loaded = load(site);
    std::vector<const TOrmPort*> list;
    for (TID id : drawer)
        list.push_back(loaded->port(id));
    list.push_back(loaded->port(drawer[0])); // a repeat gives a second tail, no second legend
    for (TID id : {otherTraffic, oftp, noSystem, shelf1drawer12, shelf11drawer2, foms, c1, c2})
        list.push_back(loaded->port(id));

    TLabelDocument legends;
    tail_labels::BuildLegends(legends, list);
    EXPECT_EQ(linesOf(legends), (std::vector<Texts>{{"CHB-NWT", "DWDM 001"},
                                                    {"CHB-RDL", "MUX 001"},
                                                    {"NOSYS", "TRAFFIC"},
                                                    {"NOSYS", "TRAFFIC"},
                                                    {"NOSYS", "TRAFFIC"},
                                                    {"CHB-RDL", "MUX 001"},
                                                    {"CHB-NWT", "DWDM 001"},
                                                    {"CHB-NWT", "DWDM 001"}}));
    std::vector<double> widths;
    for (const TLabelPage& page : legends.pages)
        widths.push_back(page.paperWidth);
    EXPECT_EQ(widths, (std::vector<double>{35, 35, 35, 35, 35, 21, 35, 35}));

    TLabelDocument systems;
    tail_labels::BuildSystemLegends(systems, list, loaded->cache(), fixedWidth);
    EXPECT_EQ(linesOf(systems),
              (std::vector<Texts>{
                  {"02A01S1C2P3", "DWDM"}, {"02A01S1C2P4", "DWDM"}, {"02A01S1C2P3", "DWDM"}}));
    for (const TLabelPage& page : systems.pages)
        EXPECT_EQ(page.paperWidth, 40);

    const TLabelDocument all =
        tail_labels::BuildPages(list, loaded->cache(), tail_labels::Choice{}, fixedWidth);
    ASSERT_EQ(all.pages.size(), list.size() + 8 + 3);
    EXPECT_EQ(all.pages[list.size()].paperWidth, 35);
    EXPECT_EQ(all.pages.back().paperWidth, 40);
}

TEST_F(TailLabels, TotalLength_TwentySixtyMillimetreTailsAndOneLegend) {
    LabelSite site(*client, "TAILC");
    const TID osp = site.cable(enOSP, "CHB", "NWT", "OFSO", 1, 24);
    const TID traffic = site.traffic("NOSYS TRAFFIC");
    std::vector<TID> ids;
    ids.push_back(site.add(site.port(osp, ptOSP, 1, st3M, "01A01", 1, 1, 1)));
    for (int no = 2; no <= 20; ++no)
        ids.push_back(site.add(site.port(osp, ptOSP, no, stOFTP_4F, "01A02", 1, 1, no)));
    for (TID id : ids)
        site.carry(id, traffic);
    const auto loaded = load(site);
    std::vector<const TOrmPort*> list;
    for (TID id : ids)
        list.push_back(loaded->port(id));

    const double gaps = 2 * kTextGapUnits / kReportUnitsPerMm;
    const TextWidthFn twenty = [gaps](std::string_view, double) { return 20 - gaps; };
    const TLabelDocument document =
        tail_labels::BuildPages(list, loaded->cache(), tail_labels::Choice{}, twenty);
    ASSERT_EQ(document.pages.size(), 21u);
    EXPECT_EQ(tail_labels::TotalLengthMessage(TapeLengthOf(document)),
              "Total label length used = 1235mm");

    tail_labels::Choice none{false, false, false, false, false};
    EXPECT_EQ(tail_labels::TotalLengthMessage(
                  TapeLengthOf(tail_labels::BuildPages(list, loaded->cache(), none, twenty))),
              "Total label length used = 0mm");
}
