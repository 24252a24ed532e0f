#include "model/text_format.h"
#include "workbook/rack_cables.h"
#include "workbook/rack_drawing.h"

namespace {

/// The rack a group goes on, made when new; null for an A-B group that is neither side of
/// an IFC cable.
TRack* rackFor(const TCable& c, TRackList& racks) {
    if (TRack* rack = racks.FindRack(c.Rack))
        return rack;
    if (c.ShelfType == stFACT)
        return &racks.AddRack(c.Route, c.Rack);
    if (c.Route == nrAB) {
        if (c.PortType == ptIFC_OSP)
            return &racks.AddRack(nrA, c.Rack);
        if (c.PortType == ptIFC_EQU)
            return &racks.AddRack(nrB, c.Rack);
        return nullptr;
    }
    return &racks.AddRack(c.Route, c.Rack);
}

std::string portRangeText(const TCable& c) {
    return formatText("%s F%d-%d", c.NodeName.c_str(), c.FirstPort, c.LastPort);
}

std::string equipmentShelfText(const TCable& c) {
    return formatText("%sS%d", c.EQ_RACK.c_str(), c.EQ_SB);
}

void placeEquipmentEnd(const TCable& c, TRack& rack) {
    switch (c.ShelfType) {
    case stOFTP_3F:
    case stOFTP_4F: {
        const std::string text =
            c.EQ_CDFVR < 1 ? equipmentShelfText(c)
                           : formatText("%sS%dF%d", c.EQ_RACK.c_str(), c.EQ_SB, c.EQ_CDFVR);
        if (c.ShelfType == stOFTP_3F)
            rack.GetShelfOFTP3F(c.SB).SetFacePlate(c.CDFVR, c.NodeName, c.NodeType, text);
        else
            rack.GetShelfOFTP4F(c.SB).SetFacePlate(c.CDFVR, c.NodeName, c.NodeType, text);
        break;
    }
    case stFOMS:
    case stMFPS: {
        TShelfFOMS& shelf = rack.GetShelfFOMS(c.SB);
        shelf.Name = c.NodeName;
        shelf.Text = c.NodeType + "   " + equipmentShelfText(c);
        shelf.Kind = c.ShelfType;
        break;
    }
    default:
        break;
    }
}

} // namespace

void PlaceCables(const TCableList& cables, TRackList& racks, Workbook& workbook) {
    for (const TCable& c : cables) {
        TRack* rack = rackFor(c, racks);
        if (!rack)
            continue;
        if (c.ShelfType == st3M) {
            rack->GetShelf12Drawer(c.SB).SetDrawerText(c.CDFVR, portRangeText(c));
        } else if (c.ShelfType == stFACT) {
            TShelfFACT& shelf = rack->GetShelfFACT(c.SB);
            shelf.Name = c.NodeName;
            shelf.Text = portRangeText(c);
            shelf.Kind = c.ShelfType;
        }
        // A group on sub-shelf 2 of a cable whose two STACs differ shows no equipment end.
        if (!(c.StacA != c.StacB && c.SubShelf == 2))
            placeEquipmentEnd(c, *rack);
    }
    racks.AssignSheets(workbook);
}

void CreateRackSheets(Workbook& workbook, TRestClient& client, TID siteId) {
    TRackList racks;
    const TCableList cables = LoadCables(client, LoadRackNames(client, siteId), siteId);
    PlaceCables(cables, racks, workbook);
    for (const auto& rack : racks.Racks())
        rack->Draw();
}
