/*
 * Checks which menu entries a selection of ports allows, and the helpers that answer questions
 * about such a selection. The rules take pointers to ports, so the tests build the records first
 * and keep them alive while the pointers are in use. For the patch and traffic entries, each
 * selection goes through both portMenuState and sysPortMenuState, and the allowed entries are
 * compared as a short string of letters.
 */
#include "edits/port_selection_rules.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// For traffic and patchedTo, 0 means none. PatchedPort is left alone, so a test that needs the far
// end links it by hand.
TOrmPort port(TID id, TID traffic, TID patchedTo, TShelfType shelf = st3M) {
    TOrmPort p;
    p.ID = id;
    p.TrafficID = traffic;
    p.PatchedToID = patchedTo;
    p.ShelfType = shelf;
    return p;
}

// The pointers refer to elements of the caller's vector, which must outlive them and must not grow
// meanwhile.
std::vector<const TOrmPort*> pointers(const std::vector<TOrmPort>& ports) {
    std::vector<const TOrmPort*> selected;
    for (const TOrmPort& p : ports)
        selected.push_back(&p);
    return selected;
}

// The allowed entries as letters: A(dd) M(ove) S(wap) D(elete) T(raffic).
std::string allowed(const PortMenuState& state) {
    std::string got;
    got += state.patchAdd ? "A" : "";
    got += state.patchMove ? "M" : "";
    got += state.patchSwap ? "S" : "";
    got += state.patchDelete ? "D" : "";
    got += state.changeTraffic ? "T" : "";
    return got;
}

// One selection with two expected answers, because the two menus differ for unpatched ports.
struct RuleCase {
    const char* name;
    std::vector<TOrmPort> ports;
    const char* cablePorts;  // the OSP and IFC grids
    const char* systemPorts; // the SYS grid: Move and Swap need no patch
};

} // namespace

TEST(PortSelectionRules, PatchAndTrafficEntries) {
    // Two unpatched ports give "A" for cables but "AMS" for systems; once one of the two is
    // patched, both menus give "AMSD". With three ports the add, move and swap entries go, while
    // delete still needs only one patched port. The traffic entry depends on shared traffic and
    // not on the number of ports.
    const RuleCase cases[] = {
        {"nothing selected", {}, "", ""},
        {"one unpatched", {port(1, 0, 0)}, "A", "AM"},
        {"two unpatched", {port(1, 0, 0), port(2, 0, 0)}, "A", "AMS"},
        {"two, one patched", {port(1, 5, 9), port(2, 0, 0)}, "AMSD", "AMSD"},
        {"three, one patched", {port(1, 0, 9), port(2, 0, 0), port(3, 0, 0)}, "D", "D"},
        {"same traffic", {port(1, 5, 9), port(2, 5, 8)}, "AMSDT", "AMSDT"},
        {"different traffic", {port(1, 5, 0), port(2, 6, 0)}, "A", "AMS"},
        {"one without traffic", {port(1, 5, 0), port(2, 0, 0)}, "A", "AMS"},
        {"three of one traffic", {port(1, 7, 0), port(2, 7, 0), port(3, 7, 0)}, "T", "T"},
    };
    for (const RuleCase& c : cases) {
        const auto selected = pointers(c.ports);
        EXPECT_EQ(allowed(portMenuState(selected)), c.cablePorts) << c.name;
        EXPECT_EQ(allowed(sysPortMenuState(selected)), c.systemPorts) << c.name;
        EXPECT_EQ(portMenuState(selected).anySelected, !c.ports.empty()) << c.name;
    }
}

TEST(PortSelectionRules, BatchCaptionsFollowTheFirstPort) {
    struct Case {
        TShelfType shelf;
        const char* shelfCaption;
        const char* drawerCaption;
        bool drawerVisible;
    };
    const Case cases[] = {
        {st3M, "Shelf", "Drawer", true},
        {stFACT, "Shelf", "NA", false},
        {stBlock, "Block", "Vertical", true},
        {stODF, "Block", "Row", true},
    };
    for (const Case& c : cases) {
        // The second port is an st3M each time, so a caption taken from the last port would fail
        // for the other shelf types.
        const std::vector<TOrmPort> ports{port(1, 0, 0, c.shelf), port(2, 0, 0, st3M)};
        const PortMenuState state = portMenuState(pointers(ports));
        EXPECT_EQ(state.shelfCaption, c.shelfCaption) << c.shelfCaption;
        EXPECT_EQ(state.drawerCaption, c.drawerCaption) << c.drawerCaption;
        EXPECT_EQ(state.drawerVisible, c.drawerVisible) << c.drawerCaption;
    }
}

TEST(PortSelectionRules, SameTrafficNeedsOneNonZeroTrafficOnEveryPort) {
    const TOrmPort five = port(1, 5, 0), alsoFive = port(2, 5, 0), none = port(3, 0, 0),
                   alsoNone = port(4, 0, 0);
    EXPECT_TRUE(SameTraffic({&five, &alsoFive}));
    EXPECT_TRUE(SameTraffic({&five}));
    EXPECT_FALSE(SameTraffic({&five, &alsoFive, &none}));
    // Two ports without traffic have equal IDs, yet 0 must not count as a shared traffic.
    EXPECT_FALSE(SameTraffic({&none, &alsoNone}));
    EXPECT_FALSE(SameTraffic({}));
}

TEST(PortSelectionRules, TailListAddsFarEndsAfterPatchedPorts) {
    TOrmPort a = port(1, 0, 2), b = port(2, 0, 1), lone = port(3, 0, 0), dangling = port(4, 0, 99);
    a.PatchedPort = &b;
    b.PatchedPort = &a;
    // The unpatched port is dropped. The one patched to 99 has no linked far end, so it stands
    // alone, while a and b each bring the other, even though both are then listed twice.
    EXPECT_EQ(patchTailList({&a, &lone, &dangling, &b}),
              (std::vector<const TOrmPort*>{&a, &b, &dangling, &b, &a}));
    EXPECT_TRUE(patchTailList({&lone}).empty());
}

TEST(PortSelectionRules, PatchedNodeOnlyByItsOwnShownPorts) {
    TOrmPort mine = port(1, 0, 0), other = port(2, 0, 7);
    mine.NodeID = 10;
    other.NodeID = 11;
    EXPECT_FALSE(nodeHasPatchedPort(10, {&mine, &other}));
    EXPECT_TRUE(nodeHasPatchedPort(11, {&mine, &other}));
    // Node 11 does have a patched port, but it isn't in the list handed over, so the answer is
    // false.
    EXPECT_FALSE(nodeHasPatchedPort(11, {&mine}));
}
