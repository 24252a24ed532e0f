#pragma once

#include "edits/edit_plan.h"
#include "edits/port_generator.h"

#include <cstdint>
#include <string>

/// Who writes and for which site: every record a plan adds carries them.
struct TEditContext {
    TID siteId = 0;
    std::string userName; // CreatedBy and EditedBy
};

/// The cable fields of the cable dialogs, as typed.
struct TCableInput {
    std::string stacA;
    std::string stacB;
    std::int64_t number = 0; // Cable No or TF Number
    std::string fibres;      // converted to an integer
    std::string route;       // "A", "B", "A-B"; anything else is no route
    std::string nodeType;    // Cable Type or Equipment
    std::string notes;
};

/// One side's fibre layout, as typed.
struct TLayoutInput {
    std::string shelfType = "3M";
    std::string term = "LC/PC";
    std::string rack;
    std::int32_t sb = 1;
    std::int32_t cdfvr = 2; // counts even when its control is hidden
    std::int32_t startPos = 1;
    std::string positions = "24"; // converted to an integer
    std::string interval = "2";   // converted to an integer
    std::string countDir = "UP";  // "UP" counts up; any other text down
};

/// The most fibres a new cable may have: more would not fit one request.
inline constexpr std::int32_t kMaxNewCableFibres = 10'000;

/// The layout settings of a side; the refusal text (an invalid integer in positions, then
/// in interval) when a text does not convert.
std::string CreateRecFromInput(const TLayoutInput& layout, TCreateRec& rec);

/// A new OSP cable and its fibres, laid out by `layout`: the cable's add, then one port add
/// per fibre whose NodeID takes the new cable's ID, stored all or nothing. Refused, with
/// the message to show, for an invalid integer (Fibres, positions, interval, in that
/// order), a shelf type the OSP side cannot have, or too many fibres.
TEditPlan PlanNewOSPCable(const TCableInput& cable, const TLayoutInput& layout,
                          const TEditContext& context);

/// A new IFC cable with both its sides: the cable, its 3M side ports (ptIFC_OSP) and its
/// equipment side ports (ptIFC_EQU), each side numbered from 1, stored all or nothing.
/// Refused as PlanNewOSPCable; conversions run Fibres, 3M side, equipment side.
TEditPlan PlanNewIFCCable(const TCableInput& cable, const TLayoutInput& ospSide,
                          const TLayoutInput& equipmentSide, const TEditContext& context);

/// An update of every field of `cable` (an OSP or IFC cable from the site cache, which is
/// left untouched) with the typed values; the ports stay as they are, so a new fibre count
/// changes NumPorts and the name only. Refused when Fibres is not an integer.
TEditPlan PlanCableUpdate(const TOrmNode& cable, const TCableInput& input,
                          const TEditContext& context);

/// A cable or system delete: edits/node_delete_plan.h.
