/*
 * Checks the caption and the enabled actions of the site window for different states of a load.
 * Each case fills a SiteWindowState, which SiteCaption and siteActionStates then read
 * independently. A site counts as loaded only when the held record has the ID of the selected
 * site.
 */
#include "edits/site_window_rules.h"

#include <gtest/gtest.h>

namespace {

TOrmSite site(TID id, const char* stac, const char* name) {
    TOrmSite record;
    record.ID = id;
    record.SiteSTAC = stac;
    record.SiteName = name;
    return record;
}

// The record and the two flags describe what the window holds; the last three fields are what it
// must show for that.
struct WindowCase {
    const char* what;
    TID selected;
    TOrmSite record;
    bool hasNodes;
    bool recordsLoaded;
    const char* caption;
    bool refresh;
    bool checkAndGenerate;
};

// A failed site load must never leave another site's name over empty grids, nor actions
// that belong to a loaded site.
TEST(SiteWindowRules, CaptionAndActionsFollowTheLoadedSite) {
    // Refresh and the check part ways when records are incomplete: site 1 without nodes and with
    // recordsLoaded false may still be refreshed, but not checked or generated from. With the
    // records loaded and no nodes, refresh is off too. The caption keeps a leading space of the
    // name, hence three spaces before "Chatsbury Exchange".
    const WindowCase cases[] = {
        {"no site yet", 0, TOrmSite{}, false, true, "SELECT SITE", false, false},
        {"loaded with nodes", 1, site(1, "CHB", " Chatsbury Exchange"), true, true,
         "CHB -   Chatsbury Exchange", true, true},
        {"loaded without nodes", 3, site(3, "RDL", "Riverdale"), false, true, "RDL -  Riverdale",
         false, false},
        {"record of the chosen site missing, old fields kept", 5, site(0, "CHB", "Chatsbury"),
         false, true, "SELECT SITE", false, false},
        {"record of another site still held", 5, site(1, "CHB", "Chatsbury"), true, true,
         "SELECT SITE", false, false},
        {"records not answered in full", 1, site(1, "CHB", "Chatsbury"), false, false,
         "CHB -  Chatsbury", true, false},
        {"no site and a failed load", 0, TOrmSite{}, false, false, "SELECT SITE", false, false},
        {"empty name", 2, site(2, "XYZ", ""), false, true, "XYZ -  ", false, false},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.what);
        SiteWindowState state;
        state.selectedSiteId = c.selected;
        // The state only points at the record, which lives in the table for the whole loop.
        state.site = &c.record;
        state.hasNodes = c.hasNodes;
        state.recordsLoaded = c.recordsLoaded;
        EXPECT_EQ(SiteCaption(state), c.caption);
        const SiteActionStates actions = siteActionStates(state);
        EXPECT_EQ(actions.refresh, c.refresh);
        EXPECT_EQ(actions.errorCheck, c.checkAndGenerate);
        EXPECT_EQ(actions.generateRecords, c.checkAndGenerate);
        EXPECT_FALSE(actions.exportRecords);
        // The journal needs only the site: its history is there with or without nodes.
        EXPECT_EQ(actions.siteHistory, std::string(c.caption) != "SELECT SITE");
    }
    // No site is selected here, so export must depend on the sheets alone.
    SiteWindowState withSheets;
    withSheets.hasSheets = true;
    EXPECT_TRUE(siteActionStates(withSheets).exportRecords);
    EXPECT_EQ(SiteCaption(SiteWindowState{}), "SELECT SITE"); // no record at all
}

} // namespace
