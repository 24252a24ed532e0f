#include "model/records.h"

#include "model/naming.h"

namespace {

// The name-driving setters rebuild the name only when a value really changes.
template <class Field, class Value> bool assignIfChanged(Field& field, const Value& value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

std::string asciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

bool filterMatches(std::string_view key, std::string_view upperFilter) {
    return upperFilter.empty() || key.find(upperFilter) != std::string_view::npos;
}

std::string TOrmUsers::FilterKey() const {
    return asciiUpper(std::to_string(ID) + UName + UFullName + Notes +
                      std::to_string(LatestRevision) + std::to_string(LoginCount));
}

std::string TOrmSite::FilterKey() const {
    return asciiUpper(std::to_string(ID) + SiteSTAC + SiteName);
}

std::string TOrmTraffic::FilterKey() const {
    return asciiUpper(std::to_string(ID) + TrafficName + CircuitName + Notes);
}

void TOrmNode::SetNodeType(std::string_view value) {
    if (assignIfChanged(m_NodeType, value))
        RecomputeNodeName();
}

void TOrmNode::SetNodeNo(std::int64_t value) {
    if (assignIfChanged(m_NodeNo, value))
        RecomputeNodeName();
}

void TOrmNode::SetNumPorts(std::int64_t value) {
    if (assignIfChanged(m_NumPorts, value))
        RecomputeNodeName();
}

void TOrmNode::SetStacA(std::string_view value) {
    if (assignIfChanged(m_StacA, value))
        RecomputeNodeName();
}

void TOrmNode::SetStacB(std::string_view value) {
    if (assignIfChanged(m_StacB, value))
        RecomputeNodeName();
}

std::string_view TOrmNode::NodeText() const {
    return enumText(kNodeTexts, Node);
}
std::string_view TOrmNode::RouteText() const {
    return enumText(kRouteTexts, Route);
}

bool TOrmNode::SetRouteText(std::string_view text) {
    const int index = enumIndex(kRouteTexts, text);
    if (index < 0)
        return false;
    Route = static_cast<TNodeRoute>(index);
    return true;
}

void TOrmNode::RecomputeNodeName() {
    if (auto name = composeNodeName(*this))
        NodeName = std::move(*name);
}

std::string_view TOrmPort::TermTypeText() const {
    return enumText(kTermTypeTexts, TermType);
}

bool TOrmPort::SetTermTypeText(std::string_view text) {
    const int index = enumIndex(kTermTypeTexts, text);
    if (index < 0)
        return false;
    TermType = static_cast<TTermType>(index);
    return true;
}

std::string_view TOrmPort::PortDirText() const {
    return enumText(kPortDirTexts, PortDir);
}

bool TOrmPort::SetPortDirText(std::string_view text) {
    const int index = enumIndex(kPortDirTexts, text);
    if (index < 0)
        return false;
    PortDir = static_cast<TPortDir>(index);
    return true;
}

std::string_view TOrmPort::ShelfTypeText() const {
    return enumText(kShelfTypeTexts, ShelfType);
}
