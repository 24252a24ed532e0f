#include "ui/views/sys_columns.h"

#include "model/naming.h"

#include <string>

namespace {

std::string idText(TID id) {
    return formatInteger(id);
}

} // namespace

GridColumns<TOrmNode> sysNodeGridColumns() {
    using N = TOrmNode;
    GridColumns<N> c;
    c.add(0, QStringLiteral("System")).width(90).text([](const N& n) { return n.NodeType(); });
    c.add(1, QStringLiteral("Element Name")).text([](const N& n) { return n.NodeName; });
    c.add(2, QStringLiteral("Element No")).integer([](const N& n) { return n.NodeNo(); });
    c.add(3, QStringLiteral("Stac A")).text([](const N& n) { return n.StacA(); });
    c.add(4, QStringLiteral("Stac B")).text([](const N& n) { return n.StacB(); });
    c.add(5, QStringLiteral("Notes")).width(150).text([](const N& n) { return n.Notes; });
    c.add(6, QStringLiteral("Created On")).width(120).stamp([](const N& n) { return n.CreatedOn; });
    c.add(7, QStringLiteral("Created By")).width(80).text([](const N& n) { return n.CreatedBy; });
    c.add(8, QStringLiteral("Edited On")).width(120).stamp([](const N& n) { return n.EditedOn; });
    c.add(9, QStringLiteral("Edited By")).width(80).text([](const N& n) { return n.EditedBy; });
    c.add(10, QStringLiteral("Site ID")).integer([](const N& n) { return n.SiteID; });
    c.add(11, QStringLiteral("ID")).integer([](const N& n) { return n.ID; });
    c.add(12, QStringLiteral("Node")).text([](const N& n) { return std::string(n.NodeText()); });
    return c;
}

GridColumns<TOrmPort> sysPortGridColumns() {
    using P = TOrmPort;
    GridColumns<P> c;
    const auto green = ThemeRole::Green, red = ThemeRole::Red, blue = ThemeRole::Blue;
    c.add(0, QStringLiteral("System"))
        .centred()
        .cell([](const P& p) { return p.RSST; })
        .band(ThemeRole::Grey);
    c.add(1, QStringLiteral("Rack")).centred().cell([](const P& p) { return p.Rack; }).band(green);
    c.add(2, QStringLiteral("Shelf"))
        .centred()
        .cell([](const P& p) { return formatInteger(p.SB); })
        .band(green);
    c.add(3, QStringLiteral("Sub Shelf"))
        .centred()
        .cell([](const P& p) { return formatInteger(p.SubShelf); })
        .band(green);
    c.add(4, QStringLiteral("Card"))
        .centred()
        .cell([](const P& p) { return formatInteger(p.CDFVR); })
        .band(green);
    c.add(5, QStringLiteral("Port"))
        .centred()
        .cell([](const P& p) { return formatInteger(p.PortPos); })
        .band(green);
    c.add(6, QStringLiteral("Direction"))
        .width(60)
        .centred()
        .cell([](const P& p) { return std::string(p.PortDirText()); })
        .band(red);
    c.add(7, QStringLiteral("Term Type"))
        .width(60)
        .centred()
        .cell([](const P& p) { return std::string(p.TermTypeText()); })
        .band(red);
    c.add(8, QStringLiteral("Custom Port"))
        .width(60)
        .centred()
        .cell([](const P& p) { return p.CustPort; })
        .band(blue);
    c.add(9, QStringLiteral("Traffic"))
        .width(60)
        .centred()
        .cell([](const P& p) { return p.TrafficRec ? p.TrafficRec->TrafficName : std::string{}; })
        .band(blue);
    c.add(10, QStringLiteral("Patched To")).width(90).cell(PatchedToText).band(blue);
    c.add(11, QStringLiteral("To Port Label"))
        .width(120)
        .cell([](const P& p) { return p.PatchedPort ? PortLabel(*p.PatchedPort) : std::string{}; })
        .band(blue);
    c.add(12, QStringLiteral("Notes"))
        .width(150)
        .cell([](const P& p) { return p.Notes; })
        .band(blue);
    c.add(13, QStringLiteral("Created On"))
        .width(120)
        .stamp([](const P& p) { return p.CreatedOn; })
        .band(blue);
    c.add(14, QStringLiteral("Created By"))
        .width(120)
        .cell([](const P& p) { return p.CreatedBy; })
        .band(blue);
    c.add(15, QStringLiteral("Edited On"))
        .width(100)
        .stamp([](const P& p) { return p.EditedOn; })
        .band(blue);
    c.add(16, QStringLiteral("Edited By"))
        .width(70)
        .cell([](const P& p) { return p.EditedBy; })
        .band(blue);
    c.add(17, QStringLiteral("ID"))
        .width(100)
        .cell([](const P& p) { return idText(p.ID); })
        .band(blue);
    c.add(18, QStringLiteral("Node ID"))
        .width(70)
        .cell([](const P& p) { return idText(p.NodeID); })
        .band(blue);
    c.add(19, QStringLiteral("To Port ID"))
        .centred()
        .cell([](const P& p) { return p.PatchedPort ? idText(p.PatchedPort->ID) : std::string{}; })
        .band(blue);
    c.add(20, QStringLiteral("Traffic ID"))
        .centred()
        .cell([](const P& p) { return p.TrafficRec ? idText(p.TrafficRec->ID) : std::string{}; })
        .band(blue);
    c.add(21, QStringLiteral("Site ID"))
        .cell([](const P& p) { return idText(p.SiteID); })
        .band(blue);
    c.add(22, QStringLiteral("Port Label")).width(80).centred().cell(PortLabel).band(blue);
    c.add(23, QStringLiteral("Patch Label")).centred().cell(PatchLabel).band(blue);
    return c;
}
