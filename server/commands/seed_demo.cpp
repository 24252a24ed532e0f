#include "server/commands/seed_common.h"

#include <string>
#include <vector>

// The demo exchange: Chatsbury (CHB) with OSP cables on every frame type, IFCs, systems and a
// splitter, patched end to end; Newtown (NWT) with two cables and direct patches; Riverdale
// (RDL) with traffic only. Three faults are planted in Chatsbury for the site check: cable
// CHB-RDL OFSU 02/24 lacks its fibre 24, fibre 3 of CHB-NWT OFSO 02/96 points at a port that
// does not point back, and fibre 1 of that cable is patched straight to a system in another
// row. Everything else is consistent.

namespace {

// One run of generated ports: where they terminate, advanced as each port is made.
struct Layout {
    TShelfType shelf = st3M;
    TTermType term = omLCPC;
    std::string rack;
    std::int64_t sb = 1;
    std::int64_t cdfvr = 1;
    std::int64_t positions = 24;
    std::int64_t interval = 1;
    std::int64_t portPos = 1;
};

// Steps to the next position, drawer, row, shelf or block as the shelf type lays them out.
void advance(Layout& at) {
    ++at.portPos;
    const bool full = at.portPos > at.positions;
    switch (at.shelf) {
    case st3M:
        if (full) {
            at.portPos = 1;
            at.cdfvr += at.interval;
        }
        break;
    case stODF:
        if (full) {
            at.portPos = 1;
            at.cdfvr += at.interval;
        }
        if (at.cdfvr > 12) { // twelve rows to a block
            at.portPos = 1;
            at.cdfvr = 1;
            ++at.sb;
        }
        break;
    case stSystem:
    case stSlack:
        break;
    default:
        if (full) {
            at.portPos = 1;
            ++at.sb;
        }
        break;
    }
}

// The demo's records, with the plant-building steps its sites are made of.
class DemoBuilder : public SeedBuilder {
public:
    DemoBuilder()
        : SeedBuilder(packTimeLog({2024, 3, 1, 9, 30, 0})),
          m_patched(packTimeLog({2024, 5, 14, 14, 5, 0})) {}

    // Node goes first so that the setters compose the cable name.
    TID cable(TID siteId, TEnumNode kind, std::string_view type, std::int64_t number,
              std::int64_t fibres, std::string_view stacA, std::string_view stacB, TNodeRoute route,
              std::string_view notes = {}) {
        TOrmNode& n = newNode(siteId, kind);
        n.SetNodeType(type);
        n.SetNodeNo(number);
        n.SetNumPorts(fibres);
        n.SetStacA(stacA);
        n.SetStacB(stacB);
        n.Route = route;
        n.Notes = notes;
        return n.ID;
    }

    TID system(TID siteId, std::string_view name, std::string_view type) {
        TOrmNode& n = newNode(siteId, enSYS);
        n.SetNodeType(type);
        n.NodeName = name;
        return n.ID;
    }

    // Ports numbered 1..count on the layout; returns the ID of port 1.
    TID cablePorts(TID nodeId, TPortType type, std::int64_t count, Layout at,
                   std::string_view farEnd = {}, double distance = 0) {
        const TID first = nextPortId();
        for (std::int64_t no = 1; no <= count; ++no) {
            TOrmPort& p = newPort(nodeId, type, no, at.term);
            p.Rack = at.rack;
            p.ShelfType = at.shelf;
            p.SB = at.sb;
            p.CDFVR = at.cdfvr;
            p.PortPos = at.portPos;
            p.RSST = farEnd;
            p.Distance = distance;
            advance(at);
        }
        return first;
    }

    // A TXO and an RXI port for each number first..last; returns the ID of the first TXO.
    TID duplexPorts(TID nodeId, std::string_view rack, std::int64_t shelf, std::int64_t subShelf,
                    std::int64_t card, std::int64_t first, std::int64_t last) {
        const TID firstId = nextPortId();
        for (std::int64_t no = first; no <= last; ++no)
            for (TPortDir dir : {pdTXO, pdRXI}) {
                TOrmPort& p = newSystemPort(nodeId, no, omLCPC);
                p.Rack = rack;
                p.SB = shelf;
                p.SubShelf = subShelf;
                p.CDFVR = card;
                p.PortPos = no;
                p.PortDir = dir;
            }
        return firstId;
    }

    TID customPort(TID nodeId, std::string_view label, TPortDir dir) {
        TOrmPort& p = newSystemPort(nodeId, 0, omLCPC);
        p.CustPort = label;
        p.PortDir = dir;
        return p.ID;
    }

    // Splitter inputs first..first+inputs-1, then output pairs OUT 1 / OUT 2 for the numbers
    // firstOut..firstOut+outputs/2-1, labelled as the splitter dialog labels them.
    TID splitterPorts(TID nodeId, std::string_view rack, std::int64_t shelf, std::int64_t firstIn,
                      std::int64_t inputs, std::int64_t firstOut, std::int64_t outputs) {
        const TID firstId = nextPortId();
        const std::string r(rack);
        for (std::int64_t no = firstIn; no < firstIn + inputs; ++no)
            newSystemPort(nodeId, no, omLCAPC).CustPort =
                formatText("%sS%lldP%lld IN", r.c_str(), ll(shelf), ll(no));
        for (std::int64_t no = firstOut; no < firstOut + outputs / 2; ++no)
            for (int leg : {1, 2})
                newSystemPort(nodeId, no, omLCAPC).CustPort =
                    formatText("%sS%lldP%lld OUT %d", r.c_str(), ll(shelf), ll(no), leg);
        return firstId;
    }

    void patch(TID a, TID b, TID trafficId) {
        patchOneWay(a, b, trafficId);
        patchOneWay(b, a, trafficId);
    }

    // The far end keeps no record of the patch: what the site check calls one-ended.
    void patchOneWay(TID from, TID to, TID trafficId) {
        linkPort(from, to, trafficId);
        port(from).EditedOn = m_patched;
    }

    // Removes the most recently added port (a fibre deleted after the cable was made).
    void dropLastPort() { m_data.ports.pop_back(); }

private:
    using ll = long long;

    TOrmPort& newPort(TID nodeId, TPortType type, std::int64_t no, TTermType term) {
        TOrmPort& p = SeedBuilder::newPort(node(nodeId), type, no);
        p.TermType = term;
        return p;
    }

    // System ports carry the system type in RSST, as the port dialogs store it.
    TOrmPort& newSystemPort(TID nodeId, std::int64_t no, TTermType term) {
        TOrmPort& p = newPort(nodeId, ptSYS, no, term);
        p.ShelfType = stSystem;
        p.RSST = node(nodeId).NodeType();
        return p;
    }

    TTimeLog m_patched;
};

// Chatsbury's traffic, created first so that its IDs do not depend on the port counts.
struct ChatsburyTraffic {
    std::vector<TID> dwdm, mux, gpon;
    TID stm16, oneEnded, prePatch;
};

// The first port of each run that the patches below refer to.
struct ChatsburyPorts {
    TID f1, f2, f3, f4;                           // fibre 1 of each OSP cable
    TID i1Osp, i1Equ, i2Osp, i2Equ, i3Osp, i3Equ; // port 1 of each IFC side
    TID s1Card1, s1Card2, s1Card3;                // first TXO of each DWDM card
    TID s2Sub0, s2Sub1;                           // first TXO of each MUX sub-shelf
    TID splitter;                                 // splitter input 1
};

ChatsburyTraffic chatsburyTraffic(DemoBuilder& b, TID site) {
    ChatsburyTraffic t;
    for (int k = 1; k <= 8; ++k)
        t.dwdm.push_back(b.traffic(site, formatText("CHB-NWT DWDM %03d", k),
                                   formatText("NWT/DW/%04d", 1000 + k)));
    for (int k = 1; k <= 4; ++k)
        t.mux.push_back(b.traffic(site, formatText("CHB-RDL MUX %03d", k),
                                  formatText("RDL/MX/%04d", 2000 + k)));
    for (int k = 1; k <= 3; ++k)
        t.gpon.push_back(b.traffic(site, formatText("CHB-RDL GPON %03d", k),
                                   formatText("RDL/PN/%04d", 3000 + k)));
    t.stm16 = b.traffic(site, "CHB-NWT STM16 001", "NWT/SD/4001", "Temporary jumper, no IFC");
    t.oneEnded = b.traffic(site, "CHB-NWT 1GE 001", "NWT/GE/5001");
    t.prePatch = b.traffic(site, "PRE PATCH", "", "Reserved fibres for the second DWDM shelf");
    for (int k = 1; k <= 3; ++k)
        b.traffic(site, formatText("CHB-RDL 1GE %03d", k), formatText("RDL/GE/%04d", 5100 + k),
                  "Ordered");
    b.traffic(site, "CHB-NWT 10GE 001", "NWT/XE/6001", "Ordered");
    return t;
}

// Frames in row 01 (OSP cables, IFC OSP sides), equipment in row 03.
ChatsburyPorts chatsburyPlant(DemoBuilder& b, TID site) {
    ChatsburyPorts at;
    const TID o1 = b.cable(site, enOSP, "OFSO", 1, 48, "CHB", "NWT", nrA);
    at.f1 = b.cablePorts(o1, ptOSP, 48, {st3M, omLCPC, "01A01", 1, 2, 24, 2, 1}, "NWT", 12.4);
    const TID o2 = b.cable(site, enOSP, "OFSO", 2, 96, "CHB", "NWT", nrB);
    at.f2 = b.cablePorts(o2, ptOSP, 96, {stFACT, omSCPC, "01A02", 1, 0, 48, 1, 1}, "NWT", 12.6);
    const TID o3 = b.cable(site, enOSP, "OFSU", 1, 144, "CHB", "RDL", nrA);
    at.f3 = b.cablePorts(o3, ptOSP, 144, {stBlock, omLCPC, "01B01", 1, 1, 144, 1, 1}, "RDL", 8.25);
    const TID o4 =
        b.cable(site, enOSP, "OFSU", 2, 24, "CHB", "RDL", nrAB, "Fibre 24 cut back at the joint");
    at.f4 = b.cablePorts(o4, ptOSP, 24, {stODF, omFCPC, "01A03", 1, 1, 12, 1, 1}, "RDL", 8.3);
    b.dropLastPort(); // planted fault: 24 fibres on record, 23 ports

    const TID i1 = b.cable(site, enIFC, "DWDM", 1, 24, "CHB", "CHB", nrA);
    at.i1Osp = b.cablePorts(i1, ptIFC_OSP, 24, {stFOMS, omLCPC, "01A05", 1, 1, 48, 1, 1});
    at.i1Equ = b.cablePorts(i1, ptIFC_EQU, 24, {stOFTP_3F, omLCPC, "03A01", 1, 1, 12, 1, 1});
    const TID i2 = b.cable(site, enIFC, "MUX", 2, 12, "CHB", "CHB", nrA);
    at.i2Osp = b.cablePorts(i2, ptIFC_OSP, 12, {stFOMS, omLCPC, "01A05", 2, 1, 48, 1, 1});
    at.i2Equ = b.cablePorts(i2, ptIFC_EQU, 12, {stOFTP_4F, omLCPC, "03A01", 3, 1, 12, 1, 1});
    const TID i3 = b.cable(site, enIFC, "SPLITTER", 3, 12, "CHB", "CHB", nrA);
    at.i3Osp = b.cablePorts(i3, ptIFC_OSP, 12, {stFOMS, omLCAPC, "01B02", 1, 1, 48, 1, 1});
    at.i3Equ = b.cablePorts(i3, ptIFC_EQU, 12, {stOFTP_4F, omLCAPC, "03A04", 2, 1, 12, 1, 1});

    const TID s1 = b.system(site, "CHB-DWDM-01", "DWDM");
    at.s1Card1 = b.duplexPorts(s1, "03A02", 1, -1, 1, 1, 4);
    at.s1Card2 = b.duplexPorts(s1, "03A02", 1, -1, 2, 1, 4);
    at.s1Card3 = b.duplexPorts(s1, "03A02", 1, -1, 3, 1, 2);
    const TID s2 = b.system(site, "CHB-MUX-01", "MUX");
    at.s2Sub0 = b.duplexPorts(s2, "03A03", 2, 0, 1, 1, 2);
    at.s2Sub1 = b.duplexPorts(s2, "03A03", 2, 1, 1, 1, 2);
    b.customPort(s2, "ETH0", pdTXO);
    b.customPort(s2, "ETH0", pdRXI);
    b.customPort(s2, "MGMT", pdPAS);
    const TID s3 = b.system(site, "CHB-SPL-01", "SPLITTER");
    at.splitter = b.splitterPorts(s3, "03A04", 1, 1, 4, 5, 8);
    return at;
}

// An index as an ID offset.
TID id(std::size_t index) {
    return static_cast<TID>(index);
}

void chatsburyPatches(DemoBuilder& b, const ChatsburyTraffic& t, const ChatsburyPorts& at) {
    // DWDM: two fibres per circuit through TF0001 to a TXO/RXI pair of the DWDM shelf.
    for (std::size_t k = 0; k < 8; ++k) {
        const TID sysTx = (k < 4 ? at.s1Card1 : at.s1Card2) + 2 * id(k % 4);
        for (TID leg = 0; leg < 2; ++leg) {
            b.patch(at.f1 + 2 * id(k) + leg, at.i1Osp + 2 * id(k) + leg, t.dwdm[k]);
            b.patch(at.i1Equ + 2 * id(k) + leg, sysTx + leg, t.dwdm[k]);
        }
    }
    for (TID leg = 0; leg < 2; ++leg) {
        b.patch(at.f1 + 16 + leg, at.i1Osp + 16 + leg, t.prePatch);
        b.patch(at.i1Equ + 16 + leg, at.s1Card3 + 2 + leg, t.prePatch);
    }
    // MUX: fibres of the Block cable through TF0002 to both sub-shelves of the MUX.
    for (std::size_t k = 0; k < 4; ++k) {
        const TID sysTx = (k < 2 ? at.s2Sub0 : at.s2Sub1) + 2 * id(k % 2);
        for (TID leg = 0; leg < 2; ++leg) {
            b.patch(at.f3 + 2 * id(k) + leg, at.i2Osp + 2 * id(k) + leg, t.mux[k]);
            b.patch(at.i2Equ + 2 * id(k) + leg, sysTx + leg, t.mux[k]);
        }
    }
    // GPON: ODF fibres through TF0003 to the splitter's input 1 and its first output pair.
    const TID splitterEnds[3] = {at.splitter, at.splitter + 4, at.splitter + 5};
    for (std::size_t k = 0; k < 3; ++k) {
        b.patch(at.f4 + id(k), at.i3Osp + id(k), t.gpon[k]);
        b.patch(at.i3Equ + id(k), splitterEnds[k], t.gpon[k]);
    }
    // Planted faults: a frame fibre in row 01 jumpered to the DWDM shelf in row 03, and a
    // fibre pointing at the last OSP-side port of TF0002, which does not point back.
    b.patch(at.f2, at.s1Card3, t.stm16);
    b.patchOneWay(at.f2 + 2, at.i2Osp + 11, t.oneEnded);
}

void buildNewtown(DemoBuilder& b, TID site) {
    const TID dw1 = b.traffic(site, "CHB-NWT DWDM 001", "NWT/DW/1001");
    const TID dw2 = b.traffic(site, "CHB-NWT DWDM 002", "NWT/DW/1002");
    b.traffic(site, "NWT-RDL 1GE 001", "RDL/GE/7001", "Ordered");

    const TID o1 = b.cable(site, enOSP, "OFSO", 1, 48, "CHB", "NWT", nrA);
    const TID f1 =
        b.cablePorts(o1, ptOSP, 48, {st3M, omLCPC, "02A01", 1, 2, 24, 2, 1}, "CHB", 12.4);
    const TID o2 = b.cable(site, enOSP, "OFSO", 1, 24, "NWT", "RDL", nrB);
    b.cablePorts(o2, ptOSP, 24, {stFACT, omSCPC, "02A02", 1, 0, 48, 1, 1}, "RDL", 5.7);
    const TID s1 = b.system(site, "NWT-DWDM-01", "DWDM");
    const TID tx = b.duplexPorts(s1, "02B03", 1, -1, 1, 1, 2);

    for (int leg = 0; leg < 2; ++leg) {
        b.patch(f1 + leg, tx + leg, dw1);
        b.patch(f1 + 2 + leg, tx + 2 + leg, dw2);
    }
}

void buildRiverdale(DemoBuilder& b, TID site) {
    b.traffic(site, "NWT-RDL 1GE 001", "RDL/GE/7001", "Ordered");
    b.traffic(site, "CHB-RDL MUX 001", "RDL/MX/2001");
}

} // namespace

SeedData demoSeed() {
    DemoBuilder b;
    const TID chb = b.site("CHB", "Chatsbury Exchange", "Main exchange, frames in row 01");
    const TID nwt = b.site("NWT", "Newtown Exchange", "");
    const TID rdl = b.site("RDL", "Riverdale Exchange", "Records not yet taken over");
    const ChatsburyTraffic traffic = chatsburyTraffic(b, chb);
    chatsburyPatches(b, traffic, chatsburyPlant(b, chb));
    buildNewtown(b, nwt);
    buildRiverdale(b, rdl);
    return b.take();
}
