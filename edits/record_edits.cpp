#include "edits/record_edits.h"

TEditPlan siteEditPlan(TRecordEdit edit, const TOrmSite& input, std::string_view userName) {
    if (input.SiteSTAC.empty())
        return TEditPlan::refused("Site STAC must have a value");
    return recordEditPlan(edit, input, userName);
}

TEditPlan userEditPlan(TRecordEdit edit, const TOrmUsers& input, std::string_view userName) {
    if (input.UName.empty())
        return TEditPlan::refused("Must have a Users name");
    return recordEditPlan(edit, input, userName, "UName,UFullName,URole,Notes,EditedBy");
}
