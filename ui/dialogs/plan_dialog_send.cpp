#include "ui/dialogs/plan_dialog_send.h"

#include "edits/plan_sender.h"
#include "widgets/busy_cursor.h"
#include "widgets/message_box.h"
#include "widgets/qt_text.h"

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
    // The dialog's own text comes first; beneath it, why the server kept nothing.
    if (outcome.stale()) {
        ShowMessage(failureText + u'\n' + staleText, parent);
        return true;
    }
    ShowMessage(outcome.error.empty() ? failureText
                                      : failureText + u'\n' + toQString(outcome.error),
                parent);
    return false;
}
