#include "workbook/generate_workbook.h"

#include "data/site_data.h"
#include "workbook/cable_sheets.h"
#include "workbook/rack_cables.h"
#include "workbook/workbook.h"

#include <algorithm>

namespace {

bool isRouteSheetName(const std::string& name) {
    return name == "A-Route" || name == "B-Route" || name == "A-B Route";
}

} // namespace

bool GenerateWorkbook(Workbook& workbook, const TSiteData& site, TRestClient* client,
                      std::vector<std::string>& messages, const GenerateProgress& progress) {
    messages.clear();
    const std::size_t cables =
        static_cast<std::size_t>(std::count_if(site.NodeList().begin(), site.NodeList().end(),
                                               [](const TOrmNode& n) { return n.Node != enSYS; }));
    const std::size_t total = cables + 1;
    std::size_t done = 0;
    if (progress)
        progress(done, total);
    if (client)
        CreateRackSheets(workbook, *client, site.SiteID());
    const SheetDone step = [&] {
        if (progress)
            progress(++done, total);
    };
    step();

    std::string message;
    if (!CreateOSPSheets(workbook, site, message, step)) {
        messages = {message, "Error creating OSP sheets"};
        return false;
    }
    if (!CreateIFCSheets(workbook, site, message, step)) {
        messages = {message, "Error creating IFC sheets"};
        return false;
    }
    if (progress)
        progress(total, total);
    return true;
}

std::size_t FirstCableSheet(const Workbook& workbook) {
    for (std::size_t index = 0; index < workbook.SheetCount(); ++index)
        if (!isRouteSheetName(workbook.Sheet(index).Name()))
            return index;
    return 0;
}
