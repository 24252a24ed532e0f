#pragma once

#include "model/records.h"

#include <vector>

// A splitter is a system whose ports the splitter dialog labelled: inputs "... IN", then per
// output number two ports "... OUT 1" and "... OUT 2". The k-th input (by port number) feeds
// both ports of the k-th output number, as the dialog lays them out.

/// What a system port is to a splitter.
enum class SplitterRole { None, Input, Output };

/// The role the port's custom label gives it; None for every port that is not a system port.
SplitterRole SplitterRoleOf(const TOrmPort& port);

/// One input of a splitter and the output ports it feeds.
struct SplitterLeg {
    const TOrmPort* input = nullptr;
    std::vector<const TOrmPort*> outputs;
};

/// The legs of one system's splitter ports (given in any order): inputs in port-number order,
/// each with the ports of the output number of the same rank. Inputs beyond the last output
/// number feed nothing; output numbers beyond the last input are fed by none.
std::vector<SplitterLeg> SplitterLegs(const std::vector<const TOrmPort*>& splitterPorts);
