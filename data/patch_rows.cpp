#include "data/patch_rows.h"

#include "data/site_data.h"
#include "model/naming.h"

#include <unordered_set>

namespace {

std::string shelfTypeOf(const TOrmPort& port) {
    // A system port keeps its system type where other ports keep their remote STAC.
    return port.ShelfType == stSystem ? port.RSST : std::string(port.ShelfTypeText());
}

std::string nodeNameOf(const TOrmPort& port) {
    return port.OwnerNode ? port.OwnerNode->NodeName : std::string{};
}

struct PairHash {
    std::size_t operator()(const std::pair<TID, TID>& ids) const {
        return std::hash<TID>{}(ids.first) * 1000003u ^ std::hash<TID>{}(ids.second);
    }
};

TPatchRec recordOf(const TOrmPort& from) {
    TPatchRec rec;
    rec.FromID = from.ID;
    rec.FromPosition = PortLabel(from);
    rec.FromNode = nodeNameOf(from);
    rec.FromShelfType = shelfTypeOf(from);
    if (const TOrmTraffic* traffic = from.TrafficRec) {
        rec.TrafficID = traffic->ID;
        rec.TrafficName = traffic->TrafficName;
        rec.CircuitName = traffic->CircuitName;
    }
    if (const TOrmPort* to = from.PatchedPort) {
        rec.ToID = to->ID;
        rec.ToPosition = PortLabel(*to);
        rec.ToNode = nodeNameOf(*to);
        rec.ToShelfType = shelfTypeOf(*to);
    }
    return rec;
}

} // namespace

std::string TPatchRec::FilterKey() const {
    std::string key;
    key.reserve(FromPosition.size() + FromNode.size() + FromShelfType.size() + TrafficName.size() +
                CircuitName.size() + ToShelfType.size() + ToNode.size() + ToPosition.size());
    for (const std::string* part : {&FromPosition, &FromNode, &FromShelfType, &TrafficName,
                                    &CircuitName, &ToShelfType, &ToNode, &ToPosition})
        key += *part;
    return asciiUpper(key);
}

std::vector<TPatchRec> BuildPatchRecs(const std::vector<TOrmPort>& ports) {
    // Pairs, not single ports, are remembered: a far end that points at a third port is a
    // patch of its own and must not hide behind the pair it belongs to.
    std::unordered_set<std::pair<TID, TID>, PairHash> listed;
    std::vector<TPatchRec> recs;
    for (const TOrmPort& port : ports) {
        if (port.PatchedToID <= 0)
            continue;
        const std::pair<TID, TID> pair = port.ID < port.PatchedToID
                                             ? std::pair{port.ID, port.PatchedToID}
                                             : std::pair{port.PatchedToID, port.ID};
        if (!listed.insert(pair).second)
            continue;
        recs.push_back(recordOf(port));
    }
    return recs;
}

std::vector<const TOrmPort*> PatchRecTailList(const std::vector<const TPatchRec*>& rows,
                                              const TSiteData& cache) {
    std::vector<const TOrmPort*> ports;
    for (const TPatchRec* row : rows) {
        if (const TOrmPort* from = cache.PortByID(row->FromID))
            ports.push_back(from);
        if (row->ToID > 0)
            if (const TOrmPort* to = cache.PortByID(row->ToID))
                ports.push_back(to);
    }
    return ports;
}
