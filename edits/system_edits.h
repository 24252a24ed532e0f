#pragma once

#include "edits/cable_edits.h"
#include "edits/edit_plan.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The fields of the system dialog, as typed.
struct TSystemInput {
    std::string name;
    std::string type;
    std::string notes;
};

/// Which field a refused system input is about, so the dialog can focus it.
enum class TSystemField { None, Name, Type };

struct TSystemCheck {
    std::string message; // empty when the input is fine
    TSystemField field = TSystemField::None;
    bool ok() const { return message.empty(); }
};

/// A system needs a name, then a type, in every mode (deleting too).
TSystemCheck CheckSystemInput(const TSystemInput& input);

/// A new system (NodeName as typed, no naming rule); refused as CheckSystemInput says.
TEditPlan PlanNewSystem(const TSystemInput& input, const TEditContext& context);
/// An update of every field of `system` (from the site cache, left untouched) with the typed
/// type, name and notes; refused as CheckSystemInput says.
TEditPlan PlanSystemUpdate(const TOrmNode& system, const TSystemInput& input,
                           const TEditContext& context);

/// The texts of the system ports dialog's Port Type list.
inline constexpr std::string_view kSystemPortTypeTexts[] = {"TXO/RXI Port", "Single Fibre TXO",
                                                            "Single Fibre RXI", "No Direction"};
/// The records a Port Type makes per port number, by direction, in order; none for a text
/// that is none of the four.
std::vector<TPortDir> PortDirectionsOf(std::string_view portType);

/// The entries of the system ports dialog; the defaults are its first values.
struct TSystemPortsInput {
    std::string rack;
    std::int32_t shelf = 1;
    std::int32_t subShelf = -1;
    std::int32_t card = 1;
    std::int32_t firstPort = 1;
    std::int32_t numPorts = 1;
    std::string custPort; // not empty: one custom port, the fields above ignored
    std::string portType = "TXO/RXI Port";
    std::string termination = "LC/PC";
    std::string notes;
};

/// The most port records one dialog may add: more would not fit one request.
inline constexpr std::int64_t kMaxNewPorts = 100'000;

/// True when the input makes one custom-labelled port rather than numbered ones.
bool IsCustomPortInput(const TSystemPortsInput& input);
/// The ports of `system`: numbered ports First Port .. First Port + Num Ports - 1, or the one
/// custom port, each once per direction of the Port Type. Num Ports 0 or an unknown Port
/// Type gives an empty plan.
TEditPlan PlanSystemPorts(const TOrmNode& system, const TSystemPortsInput& input,
                          const TEditContext& context);

/// One group of the splitter dialog.
struct TSplitterSideInput {
    std::string rack;
    std::int32_t shelf = 0;
    std::int32_t firstPort = 1;
    std::int32_t numPorts = 12;
    std::string termination = "LC/APC";
};

/// The entries of the splitter dialog; the defaults are what it opens with.
struct TSplitterInput {
    TSplitterSideInput inputs;
    TSplitterSideInput outputs{"", 0, 13, 24, "LC/APC"};
    std::string notes;
};

/// The splitter ports of `system`: one "<rack>S<shelf>P<n> IN" per input number, then per
/// output number (Num Ports / 2 of them, rounded toward zero) "... OUT 1" and "... OUT 2".
TEditPlan PlanSplitterPorts(const TOrmNode& system, const TSplitterInput& input,
                            const TEditContext& context);
