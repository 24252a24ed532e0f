#include "ui/views/osp_columns.h"

#include "model/naming.h"

#include <string>

namespace {

std::string idText(TID id) { return formatInteger(id); }

} // namespace

QColor routeColour(const TOrmNode& node) {
    switch (node.Route) {
    case nrA:
        return ThemeGreen;
    case nrB:
        return ThemeBlue;
    case nrAB:
        return ThemeRed;
    }
    return {};
}

GridColumns<TOrmNode> cableGridColumns() {
    using N = TOrmNode;
    GridColumns<N> c;
    // "Type" shows the type but sorts by ID.
    c.add(0, QStringLiteral("Type")).width(90).cell([](const N& n) { return n.NodeType(); })
        .sortInteger([](const N& n) { return n.ID; });
    c.add(1, QStringLiteral("No")).integer([](const N& n) { return n.NodeNo(); });
    c.add(2, QStringLiteral("Ports")).integer([](const N& n) { return n.NumPorts(); });
    c.add(3, QStringLiteral("Route")).text([](const N& n) { return std::string(n.RouteText()); });
    c.add(4, QStringLiteral("Stac A")).text([](const N& n) { return n.StacA(); });
    c.add(5, QStringLiteral("Stac B")).text([](const N& n) { return n.StacB(); });
    c.add(6, QStringLiteral("Cable Name")).width(150).text([](const N& n) { return n.NodeName; });
    c.add(7, QStringLiteral("Notes")).width(150).text([](const N& n) { return n.Notes; });
    c.add(8, QStringLiteral("Created On")).width(120).stamp([](const N& n) { return n.CreatedOn; });
    c.add(9, QStringLiteral("Created By")).width(80).text([](const N& n) { return n.CreatedBy; });
    c.add(10, QStringLiteral("Edited On")).width(120).stamp([](const N& n) { return n.EditedOn; });
    c.add(11, QStringLiteral("Edited By")).width(80).text([](const N& n) { return n.EditedBy; });
    c.add(12, QStringLiteral("Site ID")).integer([](const N& n) { return n.SiteID; });
    c.add(13, QStringLiteral("ID")).integer([](const N& n) { return n.ID; });
    c.add(14, QStringLiteral("Node")).text([](const N& n) { return std::string(n.NodeText()); });
    c.setRowBand(routeColour);
    return c;
}

GridColumns<TOrmPort> ospFibreGridColumns(const TrafficSystemSource& systems) {
    using P = TOrmPort;
    GridColumns<P> c;
    c.add(0, QStringLiteral("Fiber No")).centred().integer([](const P& p) { return p.PortNo; })
        .band(ThemeRole::Grey);
    c.add(1, QStringLiteral("Term Type")).centred()
        .text([](const P& p) { return std::string(p.TermTypeText()); }).band(ThemeRole::Green);
    c.add(2, QStringLiteral("Shelf Type")).centred()
        .text([](const P& p) { return std::string(p.ShelfTypeText()); }).band(ThemeRole::Green);
    c.add(3, QStringLiteral("Rack")).centred().text([](const P& p) { return p.Rack; })
        .band(ThemeRole::Green);
    c.add(4, QStringLiteral("Shelf")).centred().integer([](const P& p) { return p.SB; })
        .band(ThemeRole::Green);
    c.add(5, QStringLiteral("Draw")).centred().integer([](const P& p) { return p.CDFVR; })
        .band(ThemeRole::Green);
    c.add(6, QStringLiteral("Position")).width(60).centred()
        .integer([](const P& p) { return p.PortPos; }).band(ThemeRole::Green);
    c.add(7, QStringLiteral("Direction")).width(60).centred()
        .text([](const P& p) { return std::string(p.PortDirText()); }).band(ThemeRole::Green);
    c.add(8, QStringLiteral("Remote STAC")).width(60).centred().text([](const P& p) { return p.RSST; })
        .band(ThemeRole::Red);
    c.add(9, QStringLiteral("Distance")).width(60).centred()
        .number([](const P& p) { return p.Distance; }).band(ThemeRole::Red);
    c.add(10, QStringLiteral("Custom Port")).width(90).text([](const P& p) { return p.CustPort; })
        .band(ThemeRole::Blue);
    c.add(11, QStringLiteral("Traffic")).width(120)
        .text([](const P& p) { return p.TrafficRec ? p.TrafficRec->TrafficName : std::string{}; })
        .band(ThemeRole::Blue);
    c.add(12, QStringLiteral("Patched To")).width(150).text(PatchedToText).band(ThemeRole::Blue);
    c.add(13, QStringLiteral("System")).width(120)
        .text([&systems](const P& p) { return TrafficSystemText(p, systems); })
        .band(ThemeRole::Blue);
    c.add(14, QStringLiteral("Notes")).width(120).text([](const P& p) { return p.Notes; })
        .band(ThemeRole::Blue);
    c.add(15, QStringLiteral("Created On")).width(100).stamp([](const P& p) { return p.CreatedOn; })
        .band(ThemeRole::Blue);
    c.add(16, QStringLiteral("Created By")).width(70).text([](const P& p) { return p.CreatedBy; })
        .band(ThemeRole::Blue);
    c.add(17, QStringLiteral("Edited On")).width(100).stamp([](const P& p) { return p.EditedOn; })
        .band(ThemeRole::Blue);
    c.add(18, QStringLiteral("Edited By")).width(70).text([](const P& p) { return p.EditedBy; })
        .band(ThemeRole::Blue);
    c.add(19, QStringLiteral("ID")).centred().integer([](const P& p) { return p.ID; })
        .band(ThemeRole::Blue);
    c.add(20, QStringLiteral("Node ID")).centred().integer([](const P& p) { return p.NodeID; })
        .band(ThemeRole::Blue);
    // The link columns show what the cache linked, and sort on the raw fields.
    c.add(21, QStringLiteral("Patched To ID")).width(80).centred()
        .cell([](const P& p) { return p.PatchedPort ? idText(p.PatchedPort->ID) : std::string{}; })
        .sortInteger([](const P& p) { return p.PatchedToID; }).band(ThemeRole::Blue);
    c.add(22, QStringLiteral("Traffic ID")).centred()
        .cell([](const P& p) { return p.TrafficRec ? idText(p.TrafficRec->ID) : std::string{}; })
        .sortInteger([](const P& p) { return p.TrafficID; }).band(ThemeRole::Blue);
    c.add(23, QStringLiteral("Site ID")).integer([](const P& p) { return p.SiteID; })
        .band(ThemeRole::Blue);
    c.add(24, QStringLiteral("Port Label")).width(80).text(PortLabel).band(ThemeRole::Blue);
    c.add(25, QStringLiteral("Patch Label")).width(100).text(PatchLabel).band(ThemeRole::Blue);
    c.add(26, QStringLiteral("To Port Label")).width(100)
        .text([](const P& p) { return p.PatchedPort ? PortLabel(*p.PatchedPort) : std::string{}; })
        .band(ThemeRole::Blue);
    return c;
}
