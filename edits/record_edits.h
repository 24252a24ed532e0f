#pragma once

#include "edits/edit_plan.h"
#include "model/records.h"

#include <string_view>

// The plans of the record dialogs that add, edit or delete one record (sites, user
// accounts): the input check and the audit names, without a window.

/// Which write a record dialog asks for.
enum class TRecordEdit { Add, Edit, Delete };

/// Adds `input` (stamped with `userName` as creator and editor), updates the row with its ID
/// (as editor; only `fields`, comma-separated, when given) or deletes that row. The plan's
/// one write holds the record as it will be stored.
template <class R>
TEditPlan recordEditPlan(TRecordEdit edit, R input, std::string_view userName,
                         std::string_view fields = {}) {
    TEditPlan plan;
    switch (edit) {
    case TRecordEdit::Add:
        input.ID = 0;
        input.CreatedBy = std::string(userName);
        input.EditedBy = std::string(userName);
        plan.add(input);
        break;
    case TRecordEdit::Edit:
        input.EditedBy = std::string(userName);
        plan.update(input, fields);
        break;
    case TRecordEdit::Delete:
        plan.remove(input);
        break;
    }
    return plan;
}

/// A site's add, edit or delete; refused in every mode while the STAC is empty. A delete
/// takes only the site row: its nodes, ports and traffic are left as they are.
TEditPlan siteEditPlan(TRecordEdit edit, const TOrmSite& input, std::string_view userName);

/// A user account's add, edit or delete; refused in every mode while the name is empty. An
/// update writes only what the dialog edits (name, full name, role, notes, editor): the
/// password, the login count and the app revision belong to the login.
TEditPlan userEditPlan(TRecordEdit edit, const TOrmUsers& input, std::string_view userName);
