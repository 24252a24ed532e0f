#include "ui/views/osp_columns.h"

#include "model/naming.h"

#include <string>

namespace {

std::string idText(TID id) {
    return formatInteger(id);
}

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
    // A cable without a route (-1, or a value of another program): no band, the grid's own
    // colours.
    return {};
}

GridColumns<TOrmNode> cableGridColumns() {
    using N = TOrmNode;
    namespace Col = CableColumn;
    GridColumns<N> c;
    // "Type" shows the type but sorts by ID.
    c.add(Col::Type, QStringLiteral("Type"))
        .width(90)
        .cell([](const N& n) { return n.NodeType(); })
        .sortInteger([](const N& n) { return n.ID; });
    c.add(Col::No, QStringLiteral("No")).integer([](const N& n) { return n.NodeNo(); });
    c.add(Col::Ports, QStringLiteral("Ports")).integer([](const N& n) { return n.NumPorts(); });
    c.add(Col::Route, QStringLiteral("Route")).text([](const N& n) {
        return std::string(n.RouteText());
    });
    c.add(Col::StacA, QStringLiteral("Stac A")).text([](const N& n) { return n.StacA(); });
    c.add(Col::StacB, QStringLiteral("Stac B")).text([](const N& n) { return n.StacB(); });
    c.add(Col::CableName, QStringLiteral("Cable Name")).width(150).text([](const N& n) {
        return n.NodeName;
    });
    // Notes run longer than their column: the whole text shows on hover.
    c.add(Col::Notes, QStringLiteral("Notes"))
        .width(150)
        .text([](const N& n) { return n.Notes; })
        .hint([](const N& n) { return n.Notes; });
    c.add(Col::CreatedOn, QStringLiteral("Created On")).width(120).stamp([](const N& n) {
        return n.CreatedOn;
    });
    c.add(Col::CreatedBy, QStringLiteral("Created By")).width(80).text([](const N& n) {
        return n.CreatedBy;
    });
    c.add(Col::EditedOn, QStringLiteral("Edited On")).width(120).stamp([](const N& n) {
        return n.EditedOn;
    });
    c.add(Col::EditedBy, QStringLiteral("Edited By")).width(80).text([](const N& n) {
        return n.EditedBy;
    });
    c.add(Col::SiteID, QStringLiteral("Site ID")).integer([](const N& n) { return n.SiteID; });
    c.add(Col::ID, QStringLiteral("ID")).integer([](const N& n) { return n.ID; });
    c.add(Col::Node, QStringLiteral("Node")).text([](const N& n) {
        return std::string(n.NodeText());
    });
    c.setRowBand(routeColour);
    return c;
}

GridColumns<TOrmPort> ospFibreGridColumns(const TrafficSystemSource& systems) {
    using P = TOrmPort;
    namespace Col = OSPFibreColumn;
    GridColumns<P> c;
    c.add(Col::FiberNo, QStringLiteral("Fiber No"))
        .centred()
        .integer([](const P& p) { return p.PortNo; })
        .band(ThemeRole::Grey);
    c.add(Col::TermType, QStringLiteral("Term Type"))
        .centred()
        .text([](const P& p) { return std::string(p.TermTypeText()); })
        .band(ThemeRole::Green);
    c.add(Col::ShelfType, QStringLiteral("Shelf Type"))
        .centred()
        .text([](const P& p) { return std::string(p.ShelfTypeText()); })
        .band(ThemeRole::Green);
    c.add(Col::Rack, QStringLiteral("Rack"))
        .centred()
        .text([](const P& p) { return p.Rack; })
        .band(ThemeRole::Green);
    c.add(Col::Shelf, QStringLiteral("Shelf"))
        .centred()
        .integer([](const P& p) { return p.SB; })
        .band(ThemeRole::Green);
    c.add(Col::Draw, QStringLiteral("Draw"))
        .centred()
        .integer([](const P& p) { return p.CDFVR; })
        .band(ThemeRole::Green);
    c.add(Col::Position, QStringLiteral("Position"))
        .width(60)
        .centred()
        .integer([](const P& p) { return p.PortPos; })
        .band(ThemeRole::Green);
    c.add(Col::Direction, QStringLiteral("Direction"))
        .width(60)
        .centred()
        .text([](const P& p) { return std::string(p.PortDirText()); })
        .band(ThemeRole::Green);
    c.add(Col::RemoteSTAC, QStringLiteral("Remote STAC"))
        .width(60)
        .centred()
        .text([](const P& p) { return p.RSST; })
        .band(ThemeRole::Red);
    c.add(Col::Distance, QStringLiteral("Distance"))
        .width(60)
        .centred()
        .number([](const P& p) { return p.Distance; })
        .band(ThemeRole::Red);
    c.add(Col::CustomPort, QStringLiteral("Custom Port"))
        .width(90)
        .text([](const P& p) { return p.CustPort; })
        .band(ThemeRole::Blue);
    c.add(Col::Traffic, QStringLiteral("Traffic"))
        .width(120)
        .text([](const P& p) { return p.TrafficRec ? p.TrafficRec->TrafficName : std::string{}; })
        .band(ThemeRole::Blue);
    c.add(Col::PatchedTo, QStringLiteral("Patched To"))
        .width(150)
        .text(PatchedToText)
        .band(ThemeRole::Blue);
    c.add(Col::System, QStringLiteral("System"))
        .width(120)
        .text([&systems](const P& p) { return TrafficSystemText(p, systems); })
        .band(ThemeRole::Blue);
    c.add(Col::Notes, QStringLiteral("Notes"))
        .width(120)
        .text([](const P& p) { return p.Notes; })
        .hint([](const P& p) { return p.Notes; })
        .band(ThemeRole::Blue);
    c.add(Col::CreatedOn, QStringLiteral("Created On"))
        .width(100)
        .stamp([](const P& p) { return p.CreatedOn; })
        .band(ThemeRole::Blue);
    c.add(Col::CreatedBy, QStringLiteral("Created By"))
        .width(70)
        .text([](const P& p) { return p.CreatedBy; })
        .band(ThemeRole::Blue);
    c.add(Col::EditedOn, QStringLiteral("Edited On"))
        .width(100)
        .stamp([](const P& p) { return p.EditedOn; })
        .band(ThemeRole::Blue);
    c.add(Col::EditedBy, QStringLiteral("Edited By"))
        .width(70)
        .text([](const P& p) { return p.EditedBy; })
        .band(ThemeRole::Blue);
    c.add(Col::ID, QStringLiteral("ID"))
        .centred()
        .integer([](const P& p) { return p.ID; })
        .band(ThemeRole::Blue);
    c.add(Col::NodeID, QStringLiteral("Node ID"))
        .centred()
        .integer([](const P& p) { return p.NodeID; })
        .band(ThemeRole::Blue);
    // The link columns show what the cache linked, and sort on the raw fields.
    c.add(Col::PatchedToID, QStringLiteral("Patched To ID"))
        .width(80)
        .centred()
        .cell([](const P& p) { return p.PatchedPort ? idText(p.PatchedPort->ID) : std::string{}; })
        .sortInteger([](const P& p) { return p.PatchedToID; })
        .band(ThemeRole::Blue);
    c.add(Col::TrafficID, QStringLiteral("Traffic ID"))
        .centred()
        .cell([](const P& p) { return p.TrafficRec ? idText(p.TrafficRec->ID) : std::string{}; })
        .sortInteger([](const P& p) { return p.TrafficID; })
        .band(ThemeRole::Blue);
    c.add(Col::SiteID, QStringLiteral("Site ID"))
        .integer([](const P& p) { return p.SiteID; })
        .band(ThemeRole::Blue);
    c.add(Col::PortLabel, QStringLiteral("Port Label"))
        .width(80)
        .text(PortLabel)
        .band(ThemeRole::Blue);
    c.add(Col::PatchLabel, QStringLiteral("Patch Label"))
        .width(100)
        .text(PatchLabel)
        .band(ThemeRole::Blue);
    c.add(Col::ToPortLabel, QStringLiteral("To Port Label"))
        .width(100)
        .text([](const P& p) { return p.PatchedPort ? PortLabel(*p.PatchedPort) : std::string{}; })
        .band(ThemeRole::Blue);
    return c;
}
