#include "model/naming.h"
#include "model/schema.h"
#include "server/storage/seed_data.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Patches that are not mutual, and mutual patches whose ends carry different traffic.
struct PatchFaults {
    std::vector<TID> oneEnded;
    std::vector<TID> trafficMismatch;
};

template <class R> void expectIdsFromOne(const std::vector<R>& records, const char* table) {
    for (std::size_t i = 0; i < records.size(); ++i)
        ASSERT_EQ(records[i].ID, static_cast<TID>(i + 1)) << table << " row " << i;
}

template <class R> const R* byId(const std::vector<R>& records, TID id) {
    return id >= 1 && static_cast<std::size_t>(id) <= records.size()
               ? &records[static_cast<std::size_t>(id - 1)]
               : nullptr;
}

// Every reference must resolve within the owning site; patch faults are returned, not failed.
PatchFaults checkReferences(const SeedData& d) {
    expectIdsFromOne(d.sites, "Site");
    expectIdsFromOne(d.traffic, "Traffic");
    expectIdsFromOne(d.nodes, "Node");
    expectIdsFromOne(d.ports, "Port");
    for (const TOrmTraffic& t : d.traffic)
        EXPECT_NE(byId(d.sites, t.SiteID), nullptr) << "traffic " << t.ID;
    for (const TOrmNode& n : d.nodes)
        EXPECT_NE(byId(d.sites, n.SiteID), nullptr) << "node " << n.ID;
    PatchFaults faults;
    for (const TOrmPort& p : d.ports) {
        const TOrmNode* node = byId(d.nodes, p.NodeID);
        if (!node || node->SiteID != p.SiteID) {
            ADD_FAILURE() << "port " << p.ID << " has no node of its site";
            continue;
        }
        if (p.TrafficID != 0) {
            const TOrmTraffic* t = byId(d.traffic, p.TrafficID);
            EXPECT_TRUE(t && t->SiteID == p.SiteID) << "port " << p.ID << " traffic";
        }
        if (p.PatchedToID == 0)
            continue;
        const TOrmPort* other = byId(d.ports, p.PatchedToID);
        if (!other || other->SiteID != p.SiteID) {
            ADD_FAILURE() << "port " << p.ID << " patched outside its site";
            continue;
        }
        if (other->PatchedToID != p.ID)
            faults.oneEnded.push_back(p.ID);
        else if (other->TrafficID != p.TrafficID)
            faults.trafficMismatch.push_back(p.ID);
    }
    return faults;
}

// The rack's row: the text before its first A or B.
std::string rowOfRack(const std::string& rack) {
    std::string row;
    for (char c : rack) {
        if (c == 'A' || c == 'B') {
            if (!row.empty())
                break;
        } else {
            row += c;
        }
    }
    return row;
}

std::map<TID, std::int64_t> portsPerNode(const SeedData& d) {
    std::map<TID, std::int64_t> count;
    for (const TOrmPort& p : d.ports)
        ++count[p.NodeID];
    return count;
}

const TOrmSite& siteBySTAC(const SeedData& d, std::string_view stac) {
    for (const TOrmSite& s : d.sites)
        if (s.SiteSTAC == stac)
            return s;
    throw std::runtime_error("no site " + std::string(stac));
}

template <class R> bool sameRecords(const std::vector<R>& a, const std::vector<R>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (const FieldDef<R>& f : RecordSchema<R>::fields()) {
            const bool same = f.getText    ? f.getText(a[i]) == f.getText(b[i])
                              : f.getFloat ? f.getFloat(a[i]) == f.getFloat(b[i])
                                           : f.getInt(a[i]) == f.getInt(b[i]);
            if (!same)
                return false;
        }
    return true;
}

TEST(DemoSeed, ReferencesResolveAndOnlyThePlantedPatchIsOneEnded) {
    const SeedData d = demoSeed();
    const PatchFaults faults = checkReferences(d);
    EXPECT_TRUE(faults.trafficMismatch.empty());
    ASSERT_EQ(faults.oneEnded.size(), 1u);
    const TOrmPort& from = d.ports[static_cast<std::size_t>(faults.oneEnded[0] - 1)];
    const TOrmPort& to = d.ports[static_cast<std::size_t>(from.PatchedToID - 1)];
    EXPECT_EQ(to.PatchedToID, 0);
    EXPECT_NE(from.TrafficID, 0);
}

TEST(DemoSeed, HoldsEveryKindOfRecordTheViewsShow) {
    const SeedData d = demoSeed();
    const TOrmSite& chb = siteBySTAC(d, "CHB");
    std::set<std::pair<TPortType, TShelfType>> shelves;
    std::set<std::string> systemTypes;
    bool custom = false, subShelf = false, noSubShelf = false, tx = false, rx = false;
    for (const TOrmPort& p : d.ports) {
        EXPECT_TRUE(hasDate(p.CreatedOn) && hasDate(p.EditedOn));
        EXPECT_EQ(p.CreatedBy, "seed");
        if (p.SiteID != chb.ID)
            continue;
        shelves.insert({p.PortType, p.ShelfType});
        if (p.PortType == ptOSP) {
            EXPECT_FALSE(p.RSST.empty());
        }
        if (p.PortType != ptSYS)
            continue;
        custom |= !p.CustPort.empty();
        subShelf |= p.CustPort.empty() && p.SubShelf >= 0;
        noSubShelf |= p.CustPort.empty() && p.SubShelf < 0;
        tx |= p.PortDir == pdTXO;
        rx |= p.PortDir == pdRXI;
    }
    for (auto shelf : {std::pair{ptOSP, st3M},
                       {ptOSP, stFACT},
                       {ptOSP, stBlock},
                       {ptOSP, stODF},
                       {ptIFC_OSP, stFOMS},
                       {ptIFC_EQU, stOFTP_3F},
                       {ptIFC_EQU, stOFTP_4F},
                       {ptSYS, stSystem}})
        EXPECT_TRUE(shelves.count(shelf)) << shelf.first << "/" << shelf.second;
    EXPECT_TRUE(custom && subShelf && noSubShelf && tx && rx);

    std::set<std::string> names;
    std::set<TID> sitesWithNodes;
    for (const TOrmNode& n : d.nodes) {
        sitesWithNodes.insert(n.SiteID);
        names.insert(n.NodeName);
        if (n.Node == enSYS)
            systemTypes.insert(n.NodeType());
    }
    EXPECT_TRUE(names.count("CHB-NWT OFSO 01/48") && names.count("CHB-CHB TF0001"));
    EXPECT_EQ(systemTypes, (std::set<std::string>{"DWDM", "MUX", "SPLITTER"}));

    std::map<TID, int> trafficPerSite;
    for (const TOrmTraffic& t : d.traffic)
        ++trafficPerSite[t.SiteID];
    EXPECT_GE(trafficPerSite[chb.ID], 20);
    const TOrmSite& rdl = siteBySTAC(d, "RDL");
    EXPECT_GT(trafficPerSite[rdl.ID], 0);
    EXPECT_FALSE(sitesWithNodes.count(rdl.ID));
    EXPECT_TRUE(sitesWithNodes.count(siteBySTAC(d, "NWT").ID));
}

// What the site check must find in the demo: one short cable, one patch across rows, and
// nothing else among cable sizes, IFC traffic and STAC order.
TEST(DemoSeed, PlantsTheSiteCheckFaultsAndNoOthers) {
    const SeedData d = demoSeed();
    const auto ports = portsPerNode(d);
    std::vector<std::string> shortCables;
    for (const TOrmNode& n : d.nodes) {
        const std::int64_t actual = ports.count(n.ID) ? ports.at(n.ID) : 0;
        if (n.Node == enOSP && actual != n.NumPorts())
            shortCables.push_back(n.NodeName + " " + std::to_string(actual));
        if (n.Node == enIFC) {
            EXPECT_EQ(actual / 2, n.NumPorts()) << n.NodeName;
        }
        if (n.Node != enSYS) {
            EXPECT_LE(n.StacA(), n.StacB()) << n.NodeName;
        }
    }
    EXPECT_EQ(shortCables, std::vector<std::string>{"CHB-RDL OFSU 02/24 23"});

    std::vector<std::string> acrossRows;
    std::map<std::pair<TID, std::int64_t>, TID> equTraffic;
    for (const TOrmPort& p : d.ports)
        if (p.PortType == ptIFC_EQU)
            equTraffic[{p.NodeID, p.PortNo}] = p.TrafficID;
    for (const TOrmPort& p : d.ports) {
        if (p.PortType == ptIFC_OSP) {
            EXPECT_EQ(p.TrafficID, (equTraffic[{p.NodeID, p.PortNo}])) << "IFC port " << p.ID;
        }
        if (p.PatchedToID == 0)
            continue;
        const TOrmPort& other = d.ports[static_cast<std::size_t>(p.PatchedToID - 1)];
        if (p.CustPort.empty() && other.CustPort.empty() &&
            rowOfRack(p.Rack) != rowOfRack(other.Rack))
            acrossRows.push_back(PortLabel(p) + " to " + PortLabel(other));
    }
    EXPECT_EQ(acrossRows, (std::vector<std::string>{"01A02S1P1 to TXO 03A02S1C3P1",
                                                    "TXO 03A02S1C3P1 to 01A02S1P1"}));
}

TEST(ScaleSeed, HasTheAskedPortCountInRealisticProportions) {
    for (int n : {0, 7, 999, 5000, 40000}) {
        SCOPED_TRACE(n);
        const SeedData d = scaleSeed(n);
        ASSERT_EQ(d.ports.size(), static_cast<std::size_t>(n));
        const PatchFaults faults = checkReferences(d);
        EXPECT_TRUE(faults.oneEnded.empty() && faults.trafficMismatch.empty());
        const auto ports = portsPerNode(d);
        for (const TOrmNode& node : d.nodes) {
            const std::int64_t actual = ports.count(node.ID) ? ports.at(node.ID) : 0;
            if (node.Node == enOSP) {
                EXPECT_EQ(actual, node.NumPorts()) << node.NodeName;
            }
            if (node.Node == enIFC) {
                EXPECT_EQ(actual, 2 * node.NumPorts()) << node.NodeName;
            }
        }
        if (n < 5000)
            continue;
        std::size_t patched = 0, osp = 0;
        for (const TOrmPort& p : d.ports) {
            patched += p.PatchedToID != 0;
            osp += p.PortType == ptOSP;
        }
        EXPECT_NEAR(static_cast<double>(patched) / n, 1.0 / 3, 0.05);
        EXPECT_NEAR(static_cast<double>(osp) / n, 0.6, 0.05);
        EXPECT_NEAR(static_cast<double>(d.traffic.size()) / n, 0.1, 0.02);
    }
}

TEST(ScaleSeed, IsTheSameEveryTime) {
    const SeedData a = scaleSeed(20000);
    const SeedData b = scaleSeed(20000);
    EXPECT_TRUE(sameRecords(a.sites, b.sites));
    EXPECT_TRUE(sameRecords(a.traffic, b.traffic));
    EXPECT_TRUE(sameRecords(a.nodes, b.nodes));
    EXPECT_TRUE(sameRecords(a.ports, b.ports));
}

} // namespace
