#include "ui/views/ifc_columns.h"

#include <string>

namespace {

using P = TOrmPort;
using Field = std::function<std::string(const P&)>;

std::string idText(TID id) {
    return formatInteger(id);
}

// An equipment-side cell: the field of the row's partner, blank without one.
Field equ(Field field) {
    return [field = std::move(field)](const P& p) {
        return p.PairPort ? field(*p.PairPort) : std::string{};
    };
}
// An equipment-side date: the partner's, none (a blank cell) without one.
std::function<TTimeLog(const P&)> equStamp(TTimeLog (*stamp)(const P&)) {
    return [stamp](const P& p) { return p.PairPort ? stamp(*p.PairPort) : TTimeLog{0}; };
}

std::string trafficName(const P& p) {
    return p.TrafficRec ? p.TrafficRec->TrafficName : std::string{};
}
std::string shelfType(const P& p) {
    return std::string(p.ShelfTypeText());
}
std::string termType(const P& p) {
    return std::string(p.TermTypeText());
}
std::string rack(const P& p) {
    return p.Rack;
}
std::string shelf(const P& p) {
    return formatInteger(p.SB);
}
std::string drawer(const P& p) {
    return formatInteger(p.CDFVR);
}
std::string position(const P& p) {
    return formatInteger(p.PortPos);
}
std::string notes(const P& p) {
    return p.Notes;
}
TTimeLog createdOn(const P& p) {
    return p.CreatedOn;
}
std::string createdBy(const P& p) {
    return p.CreatedBy;
}
TTimeLog editedOn(const P& p) {
    return p.EditedOn;
}
std::string editedBy(const P& p) {
    return p.EditedBy;
}
std::string ownId(const P& p) {
    return idText(p.ID);
}
std::string patchedToId(const P& p) {
    return p.PatchedPort ? idText(p.PatchedPort->ID) : std::string{};
}

// The ten columns that come twice, once per side, from `first` on.
void addSide(GridColumns<P>& c, int first, const std::function<Field(Field)>& side,
             ThemeRole band) {
    c.add(first, QStringLiteral("Shelf Type")).centred().cell(side(shelfType)).band(band);
    c.add(first + 1, QStringLiteral("Rack")).centred().cell(side(rack)).band(band);
    c.add(first + 2, QStringLiteral("Shelf")).centred().cell(side(shelf)).band(band);
    c.add(first + 3, QStringLiteral("Draw")).centred().cell(side(drawer)).band(band);
    c.add(first + 4, QStringLiteral("Position"))
        .width(60)
        .centred()
        .cell(side(position))
        .band(band);
    c.add(first + 5, QStringLiteral("Term Type")).centred().cell(side(termType)).band(band);
    c.add(first + 6, QStringLiteral("Traffic")).width(120).cell(side(trafficName)).band(band);
    c.add(first + 7, QStringLiteral("Patched To")).width(150).cell(side(PatchedToText)).band(band);
    c.add(first + 8, QStringLiteral("Notes")).width(120).cell(side(notes)).band(band);
}

} // namespace

GridColumns<TOrmPort> ifcPortGridColumns(const TrafficSystemSource& systems) {
    GridColumns<P> c;
    const auto blue = ThemeRole::Blue;
    c.add(0, QStringLiteral("Fiber No"))
        .centred()
        .cell([](const P& p) { return formatInteger(p.PortNo); })
        .band(ThemeRole::Grey);
    addSide(
        c, 1, [](Field f) { return f; }, ThemeRole::Green);
    addSide(c, 10, equ, ThemeRole::Red);
    c.add(19, QStringLiteral("System"))
        .width(120)
        .cell([&systems](const P& p) {
            return p.TrafficRec ? TrafficSystemText(p, systems) : std::string{};
        })
        .band(blue);
    c.add(20, QStringLiteral("Created On (OSP)")).width(100).stamp(createdOn).band(blue);
    c.add(21, QStringLiteral("Created By (OSP)")).width(70).cell(createdBy).band(blue);
    c.add(22, QStringLiteral("Edited On (OSP)")).width(100).stamp(editedOn).band(blue);
    c.add(23, QStringLiteral("Edited By (OSP)")).width(70).cell(editedBy).band(blue);
    c.add(24, QStringLiteral("ID (OSP)")).centred().cell(ownId).band(blue);
    c.add(25, QStringLiteral("Port Label (OSP)")).width(80).cell(PortLabel).band(blue);
    c.add(26, QStringLiteral("To Port Label (OSP)")).width(100).cell(PatchLabel).band(blue);
    c.add(27, QStringLiteral("Patched To ID (OSP)"))
        .width(80)
        .centred()
        .cell(patchedToId)
        .band(blue);
    c.add(28, QStringLiteral("Traffic ID (OSP)"))
        .centred()
        .cell([](const P& p) { return p.TrafficRec ? idText(p.TrafficRec->ID) : std::string{}; })
        .band(blue);
    c.add(29, QStringLiteral("Created On (EQU)")).width(100).stamp(equStamp(createdOn)).band(blue);
    c.add(30, QStringLiteral("Created By (EQU)")).width(70).cell(equ(createdBy)).band(blue);
    c.add(31, QStringLiteral("Edited On (EQU)")).width(100).stamp(equStamp(editedOn)).band(blue);
    c.add(32, QStringLiteral("Edited By (EQU)")).width(70).cell(equ(editedBy)).band(blue);
    c.add(33, QStringLiteral("ID (EQU)")).centred().cell(equ(ownId)).band(blue);
    c.add(34, QStringLiteral("Port Label (EQU)")).width(80).cell(equ(PortLabel)).band(blue);
    c.add(35, QStringLiteral("To Port Label (EQU)")).width(100).cell(equ(PatchLabel)).band(blue);
    c.add(36, QStringLiteral("Patched To ID (EQU)"))
        .width(80)
        .centred()
        .cell(equ(patchedToId))
        .band(blue);
    // The traffic the equipment side's far end carries (a patch's two ends carry the same).
    c.add(37, QStringLiteral("Traffic ID (EQU)"))
        .centred()
        .cell(equ([](const P& p) {
            return p.PatchedPort && p.PatchedPort->TrafficRec
                       ? idText(p.PatchedPort->TrafficRec->ID)
                       : std::string{};
        }))
        .band(blue);
    c.add(38, QStringLiteral("Node ID"))
        .centred()
        .cell([](const P& p) { return idText(p.NodeID); })
        .band(blue);
    c.add(39, QStringLiteral("Site ID"))
        .cell([](const P& p) { return idText(p.SiteID); })
        .band(blue);
    return c;
}
