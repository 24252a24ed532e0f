#include "edits/site_window_rules.h"

namespace {

bool siteLoaded(const SiteWindowState& state) {
    return state.selectedSiteId > 0 && state.site && state.site->ID == state.selectedSiteId;
}

} // namespace

std::string SiteCaption(const SiteWindowState& state) {
    if (!siteLoaded(state))
        return "SELECT SITE";
    return state.site->SiteSTAC + " -  " + state.site->SiteName;
}

SiteActionStates siteActionStates(const SiteWindowState& state) {
    SiteActionStates actions;
    const bool withNodes = siteLoaded(state) && state.hasNodes;
    actions.errorCheck = withNodes;
    actions.generateRecords = withNodes;
    actions.refresh = withNodes || (siteLoaded(state) && !state.recordsLoaded);
    actions.exportRecords = state.hasSheets;
    actions.siteHistory = siteLoaded(state);
    return actions;
}
