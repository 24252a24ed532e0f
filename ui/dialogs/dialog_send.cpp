#include "ui/dialogs/dialog_send.h"

#include "edits/plan_sender.h"
#include "widgets/busy_cursor.h"
#include "widgets/message_box.h"

bool SendPlanOrShow(TRestClient& client, const TEditPlan& plan, const QString& failureText,
                    const QString& staleText, QWidget* parent) {
    if (plan.isRefused()) {
        ShowMessage(plan.refusal(), parent);
        return false;
    }
    TPlanOutcome outcome;
    {
        const BusyCursor busy;
        outcome = SendPlan(client, plan);
    }
    if (outcome.ok)
        return true;
    if (outcome.stale()) {
        ShowMessage(staleText, parent);
        return true;
    }
    ShowMessage(failureText, parent);
    return false;
}
