#include "trace/splitter_ports.h"

#include <algorithm>
#include <string_view>

namespace {

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// " OUT " followed by a leg number: the dialog writes 1 and 2, an edited label may say more.
bool isOutputLabel(std::string_view label) {
    const std::size_t at = label.rfind(" OUT ");
    if (at == std::string_view::npos || at + 5 == label.size())
        return false;
    const std::string_view leg = label.substr(at + 5);
    return std::all_of(leg.begin(), leg.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// By number, and the legs of one output number by label: OUT 1 before OUT 2.
bool byNumberAndLabel(const TOrmPort* a, const TOrmPort* b) {
    return a->PortNo != b->PortNo ? a->PortNo < b->PortNo : a->CustPort < b->CustPort;
}

} // namespace

SplitterRole SplitterRoleOf(const TOrmPort& port) {
    if (port.PortType != ptSYS)
        return SplitterRole::None;
    if (endsWith(port.CustPort, " IN"))
        return SplitterRole::Input;
    if (isOutputLabel(port.CustPort))
        return SplitterRole::Output;
    return SplitterRole::None;
}

std::vector<SplitterLeg> SplitterLegs(const std::vector<const TOrmPort*>& splitterPorts) {
    std::vector<const TOrmPort*> inputs, outputs;
    for (const TOrmPort* port : splitterPorts)
        (SplitterRoleOf(*port) == SplitterRole::Input ? inputs : outputs).push_back(port);
    std::sort(inputs.begin(), inputs.end(), byNumberAndLabel);
    std::sort(outputs.begin(), outputs.end(), byNumberAndLabel);

    std::vector<SplitterLeg> legs;
    legs.reserve(inputs.size());
    std::size_t next = 0; // the first output port of the next output number
    for (const TOrmPort* input : inputs) {
        SplitterLeg leg{input, {}};
        if (next < outputs.size()) {
            const std::int64_t number = outputs[next]->PortNo;
            while (next < outputs.size() && outputs[next]->PortNo == number)
                leg.outputs.push_back(outputs[next++]);
        }
        legs.push_back(std::move(leg));
    }
    return legs;
}
