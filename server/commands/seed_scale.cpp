#include "server/commands/seed_common.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A large exchange, MTC, generated from a fixed seed: 60% of the ports are OSP fibres, 30%
// the two sides of IFC cables and the rest system ports. About a third of the ports are
// patched in chains fibre -> IFC OSP side, IFC equipment side -> system port, one traffic per
// chain; frames sit in row 01 and equipment in row 03, so the chains are clean for the site
// check. A second site, NWT, holds one small cable; four more sites are far ends only.

namespace {

using ll = long long;

// splitmix64: small, fast and the same on every platform, unlike the std distributions.
class SeedRandom {
public:
    explicit SeedRandom(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }

    template <class T> void shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[below(i)]);
    }

private:
    std::uint64_t m_state;
};

struct Layout {
    TShelfType shelf;
    std::int64_t cdfvr;
    std::int64_t positions;
    std::int64_t interval;
};

// Default layouts of the frame types offered for OSP cables, and of the IFC equipment side.
constexpr std::array<Layout, 5> kFrameLayouts{{{st3M, 2, 24, 2},
                                               {stFACT, 0, 48, 1},
                                               {stBlock, 1, 144, 1},
                                               {stODF, 1, 12, 1},
                                               {stMFPS, 0, 48, 1}}};
constexpr std::array<std::int64_t, 6> kCableSizes{48, 96, 144, 288, 24, 72};
constexpr std::array<std::int64_t, 3> kIfcSizes{12, 24, 48};
constexpr std::array<std::string_view, 5> kFarEnds{"ALB", "BRK", "NWT", "RDL", "WST"};
constexpr std::array<std::string_view, 5> kSystemTypes{"DWDM", "MUX", "ATN", "OLT", "SPLITTER"};
constexpr std::array<std::string_view, 4> kServices{"10GE", "1GE", "STM16", "DWDM"};
constexpr std::string_view kSite = "MTC";
constexpr std::int64_t kShelvesPerRack = 10;

// The generated records: ports reserved up front, patches leave the edit stamp alone.
class ScaleBuilder : public SeedBuilder {
public:
    explicit ScaleBuilder(std::size_t portCount) : SeedBuilder(packTimeLog({2024, 6, 3, 8, 0, 0})) {
        m_data.ports.reserve(portCount);
    }

    void patch(TID a, TID b, TID trafficId) {
        linkPort(a, b, trafficId);
        linkPort(b, a, trafficId);
    }
};

// Lays runs of ports out shelf after shelf, moving to a fresh rack when one is full.
class RackFiller {
public:
    explicit RackFiller(const char* prefix) : m_prefix(prefix) {}

    // Places the ports [first, end) with the layout, starting on the next free shelf.
    void place(ScaleBuilder& b, TID first, TID end, const Layout& layout) {
        if (m_rack.empty() || m_shelf > kShelvesPerRack)
            nextRack();
        std::int64_t sb = m_shelf, cdfvr = layout.cdfvr, pos = 1;
        for (TID id = first; id < end; ++id) {
            TOrmPort& p = b.port(id);
            p.Rack = m_rack;
            p.ShelfType = layout.shelf;
            p.SB = sb;
            p.CDFVR = cdfvr;
            p.PortPos = pos;
            if (++pos <= layout.positions)
                continue;
            pos = 1;
            if (layout.shelf == st3M || layout.shelf == stODF)
                cdfvr += layout.interval;
            else
                ++sb;
            if (layout.shelf == stODF && cdfvr > 12) { // twelve rows to a block
                cdfvr = 1;
                ++sb;
            }
        }
        m_shelf = sb + 1;
    }

private:
    void nextRack() {
        m_rack = formatText("%s%02d", m_prefix, ++m_rackNo);
        m_shelf = 1;
    }

    const char* m_prefix;
    std::string m_rack;
    int m_rackNo = 0;
    std::int64_t m_shelf = 1;
};

// The main site's nodes and ports, then its traffic patched through them.
class ScaleSite {
public:
    ScaleSite(ScaleBuilder& b, TID site) : m_b(b), m_site(site) {}

    void cables(std::int64_t fibres);
    void ifcs(std::int64_t fibres);
    void systems(std::int64_t ports);
    void traffic(std::size_t chains, std::size_t spare, SeedRandom& random);

private:
    ScaleBuilder& m_b;
    TID m_site;
    std::vector<TID> m_fibres;
    std::vector<TID> m_ifcOsp; // OSP side of each IFC fibre, m_ifcEqu its equipment side
    std::vector<TID> m_ifcEqu;
    std::vector<TID> m_sysPorts;
    std::array<std::int64_t, kFarEnds.size()> m_cableNo{};
};

void ScaleSite::cables(std::int64_t fibres) {
    RackFiller frames("01A");
    for (std::size_t i = 0; fibres > 0; ++i) {
        const std::int64_t size = std::min(kCableSizes[i % kCableSizes.size()], fibres);
        fibres -= size;
        const std::size_t far = i % kFarEnds.size();
        const std::string_view farEnd = kFarEnds[far];
        const bool siteFirst = kSite < farEnd;
        TOrmNode& n = m_b.newNode(m_site, enOSP);
        n.SetNodeType(i % 3 == 2 ? "OFSU" : "OFSO");
        n.SetNodeNo(++m_cableNo[far]);
        n.SetNumPorts(size);
        n.SetStacA(siteFirst ? kSite : farEnd);
        n.SetStacB(siteFirst ? farEnd : kSite);
        n.Route = static_cast<TNodeRoute>(i % 3);
        const TID first = m_b.nextPortId();
        const double distance = 2.5 + static_cast<double>(far) * 3.75;
        for (std::int64_t no = 1; no <= size; ++no) {
            TOrmPort& p = m_b.newPort(n, ptOSP, no);
            p.RSST = farEnd;
            p.Distance = distance;
            m_fibres.push_back(p.ID);
        }
        frames.place(m_b, first, m_b.nextPortId(), kFrameLayouts[i % kFrameLayouts.size()]);
    }
}

void ScaleSite::ifcs(std::int64_t fibres) {
    RackFiller osp("01B"), equ("03A");
    for (std::size_t i = 0; fibres > 0; ++i) {
        const std::int64_t size = std::min(kIfcSizes[i % kIfcSizes.size()], fibres);
        fibres -= size;
        TOrmNode& n = m_b.newNode(m_site, enIFC);
        n.SetNodeType(kSystemTypes[i % kSystemTypes.size()]);
        n.SetNodeNo(static_cast<std::int64_t>(i) + 1);
        n.SetNumPorts(size);
        n.SetStacA(kSite);
        n.SetStacB(kSite);
        const TID ospFirst = m_b.nextPortId();
        for (std::int64_t no = 1; no <= size; ++no)
            m_ifcOsp.push_back(m_b.newPort(n, ptIFC_OSP, no).ID);
        const TID equFirst = m_b.nextPortId();
        for (std::int64_t no = 1; no <= size; ++no)
            m_ifcEqu.push_back(m_b.newPort(n, ptIFC_EQU, no).ID);
        osp.place(m_b, ospFirst, equFirst, {stFOMS, 1, 48, 1});
        equ.place(m_b, equFirst, m_b.nextPortId(), {i % 2 ? stOFTP_4F : stOFTP_3F, 1, 12, 1});
    }
}

void ScaleSite::systems(std::int64_t ports) {
    for (std::size_t i = 0; ports > 0; ++i) {
        const std::int64_t size =
            std::min<std::int64_t>(16 * static_cast<std::int64_t>(2 + i % 4), ports);
        ports -= size;
        const std::string_view type = kSystemTypes[i % kSystemTypes.size()];
        TOrmNode& n = m_b.newNode(m_site, enSYS);
        n.SetNodeType(type);
        n.NodeName = formatText("MTC-%s-%03lld", n.NodeType().c_str(), ll(i) + 1);
        const std::string rack = formatText("03B%02lld", ll(i / 4) + 1);
        const std::int64_t shelf = static_cast<std::int64_t>(i % 4) + 1;
        const std::int64_t inputs = type == "SPLITTER" ? size / 4 : 0;
        for (std::int64_t k = 0; k < size; ++k) {
            TOrmPort& p = m_b.newPort(n, ptSYS, 0);
            p.ShelfType = stSystem;
            p.RSST = type;
            if (inputs > 0) {
                // splitter: a quarter inputs, then output pairs, labelled as the dialog does
                const bool in = k < inputs;
                p.PortNo = in ? k + 1 : inputs + 1 + (k - inputs) / 2;
                p.TermType = omLCAPC;
                p.CustPort =
                    in ? formatText("%sS%lldP%lld IN", rack.c_str(), ll(shelf), ll(p.PortNo))
                       : formatText("%sS%lldP%lld OUT %lld", rack.c_str(), ll(shelf), ll(p.PortNo),
                                    ll((k - inputs) % 2 + 1));
            } else {
                const std::int64_t pair = k / 2;
                p.PortNo = pair % 8 + 1;
                p.PortPos = p.PortNo;
                p.Rack = rack;
                p.SB = shelf;
                p.SubShelf = type == "ATN" ? pair / 8 % 2 : -1;
                p.CDFVR = pair / 8 + 1;
                p.PortDir = k % 2 ? pdRXI : pdTXO;
            }
            m_sysPorts.push_back(p.ID);
        }
    }
}

void ScaleSite::traffic(std::size_t chains, std::size_t spare, SeedRandom& random) {
    chains = std::min({chains, m_fibres.size(), m_ifcOsp.size(), m_sysPorts.size()});
    std::vector<std::size_t> ifcPick(m_ifcOsp.size());
    for (std::size_t i = 0; i < ifcPick.size(); ++i)
        ifcPick[i] = i;
    random.shuffle(m_fibres);
    random.shuffle(ifcPick);
    random.shuffle(m_sysPorts);
    for (std::size_t c = 0; c < chains; ++c) {
        const TID fibre = m_fibres[c];
        const TOrmNode& cable = m_b.node(m_b.port(fibre).NodeID);
        const TID t =
            m_b.traffic(m_site,
                        formatText("%s-%s %s %05lld", cable.StacA().c_str(), cable.StacB().c_str(),
                                   kServices[c % kServices.size()].data(), ll(c) + 1),
                        formatText("CCT-%06lld", 100000 + ll(c)));
        m_b.patch(fibre, m_ifcOsp[ifcPick[c]], t);
        m_b.patch(m_ifcEqu[ifcPick[c]], m_sysPorts[c], t);
    }
    for (std::size_t s = 0; s < spare; ++s)
        m_b.traffic(m_site, formatText("MTC-WST 10GE R%05lld", ll(s) + 1),
                    formatText("CCT-%06lld", 900000 + ll(s)));
}

// The small second site: one cable back to the main site and a traffic on it.
void smallSite(ScaleBuilder& b, TID site) {
    TOrmNode& n = b.newNode(site, enOSP);
    n.SetNodeType("OFSO");
    n.SetNodeNo(1);
    n.SetNumPorts(12);
    n.SetStacA(kSite);
    n.SetStacB("NWT");
    for (std::int64_t no = 1; no <= 12; ++no) {
        TOrmPort& p = b.newPort(n, ptOSP, no);
        p.Rack = "A01";
        p.ShelfType = stFACT;
        p.SB = 1;
        p.PortPos = no;
        p.RSST = kSite;
        p.Distance = 6.25;
    }
    b.traffic(site, "MTC-NWT 10GE 00001", "CCT-100000");
}

} // namespace

SeedData scaleSeed(int portCount) {
    const std::int64_t total = std::max(portCount, 0);
    ScaleBuilder b(static_cast<std::size_t>(total));
    const TID main = b.site(kSite, "Metro Central Exchange");
    const TID newtown = b.site("NWT", "Newtown Exchange");
    b.site("ALB", "Albany Exchange");
    b.site("BRK", "Brookfield Exchange");
    b.site("RDL", "Riverdale Exchange");
    b.site("WST", "Westfield Exchange");

    // The small site's ports count towards the total, so the total is exact.
    const std::int64_t small = total >= 1000 ? 12 : 0;
    const std::int64_t rest = total - small;
    const std::int64_t fibres = rest * 60 / 100;
    const std::int64_t ifcFibres = rest * 15 / 100;

    SeedRandom random(20240603);
    ScaleSite site(b, main);
    site.cables(fibres);
    site.ifcs(ifcFibres);
    site.systems(rest - fibres - 2 * ifcFibres);
    // A chain patches four ports, so rest / 12 chains patch a third of the ports; the spare
    // traffic brings the traffic count to about a tenth of the ports.
    site.traffic(static_cast<std::size_t>(rest / 12), static_cast<std::size_t>(rest / 60), random);
    if (small > 0)
        smallSite(b, newtown);
    return b.take();
}
