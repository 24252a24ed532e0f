#pragma once

#include "model/records.h"

#include <string>

// What the main window shows and enables for the site it holds. Plain functions of the
// cache's state, so the window only asks them.

/// What the site actions and the caption depend on.
struct SiteWindowState {
    TID selectedSiteId = 0;         // the cache's SiteID(); 0 = no site
    const TOrmSite* site = nullptr; // the cache's site record
    bool hasNodes = false;
    bool recordsLoaded = true; // false after a reload the server did not answer in full
    bool hasSheets = false;    // the records workbook holds a sheet
};

struct SiteActionStates {
    bool refresh = false;
    bool errorCheck = false;
    bool generateRecords = false;
    bool exportRecords = false;
    bool siteHistory = false;
};

/// The site label: "SELECT SITE" while no site is loaded (none chosen, or the chosen site's
/// record could not be read, so that no other site's name stays on show), else the site's
/// STAC, " -  " and its name.
std::string SiteCaption(const SiteWindowState& state);

/// Check, Generate and Refresh need a site with nodes; Export a workbook sheet; Site History
/// a site whose record was read. A chosen
/// site whose records could not be loaded keeps Refresh, so that the user can try again.
SiteActionStates siteActionStates(const SiteWindowState& state);
