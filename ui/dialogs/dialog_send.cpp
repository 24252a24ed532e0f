/*
 * Carries a dialog's change to the server and turns the answer into a message, a focus move or a
 * closed dialog. Plans and single service calls differ only in how they obtain an outcome; both
 * then finish in endChange, so they follow the same rules. One hook, shared by the whole program,
 * hears of stored changes.
 */
#include "ui/dialogs/dialog_send.h"

#include "edits/edit_plan.h"
#include "widgets/busy_cursor.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QDialog>
#include <utility>

namespace {

// Returns a reference to a static made on first use, so that SetPlanSentHook can replace the hook
// in place.
PlanSentHook& planSentHook() {
    static PlanSentHook hook;
    return hook;
}

TSendEnd endChange(QDialog& dialog, const TEditPlan* plan, const TPlanOutcome& outcome,
                   const TSendOptions& options) {
    if (outcome.ok) {
        if (options.onStored)
            options.onStored(outcome.ids);
        if (const PlanSentHook& hook = planSentHook()) {
            const QString caption =
                options.caption.isEmpty() ? dialog.windowTitle() : options.caption;
            // The outcome and caption are passed by reference and last only for this call, so a
            // hook that needs them later must copy them.
            hook({plan, outcome, caption});
        }
        dialog.done(mrOk);
        return TSendEnd::Stored;
    }
    // The dialog's own text comes first; beneath it, why the server kept nothing.
    const QString reason = toQString(outcome.error);
    // With the text "Not saved: %1" and the reason "locked", the user reads "Not saved: locked".
    // Text without the marker stays as it is.
    const QString failure = options.failure.contains(QLatin1String("%1"))
                                ? options.failure.arg(reason)
                                : options.failure;
    if (outcome.stale() && !options.stale.isEmpty()) {
        ShowMessage(failure.isEmpty() ? options.stale : failure + u'\n' + options.stale, &dialog);
        // Although nothing was stored, the dialog closes with mrOk; only the returned Stale tells
        // this apart from success.
        dialog.done(mrOk);
        return TSendEnd::Stale;
    }
    // A dialog of conditional writes (one with a stale text) says the server's reason
    // beneath its own text; any other says it only where its text asks for it (%1).
    const bool reasonBeneath =
        !options.stale.isEmpty() && !options.failure.contains(QLatin1String("%1"));
    ShowMessage(reasonBeneath && !reason.isEmpty() ? failure + u'\n' + reason : failure, &dialog);
    if (options.closeOnFailure)
        dialog.done(mrOk);
    return TSendEnd::Failed;
}

} // namespace

TSendEnd SendDialogPlan(QDialog& dialog, TRestClient* client, const TEditPlan& plan,
                        const TSendOptions& options) {
    if (plan.isRefused()) {
        ShowMessage(toQString(plan.refusal()), &dialog);
        if (options.onRefusal)
            if (QWidget* field = options.onRefusal(plan.refusal()))
                field->setFocus();
        return TSendEnd::Refused;
    }
    // The outcome keeps its default when there is no client, and endChange handles it like any
    // other answer.
    TPlanOutcome outcome;
    if (client) {
        const BusyCursor busy;
        outcome = SendPlan(*client, plan);
    }
    return endChange(dialog, &plan, outcome, options);
}

TSendEnd SendDialogChange(QDialog& dialog, const std::function<TPlanOutcome()>& send,
                          const TSendOptions& options) {
    TPlanOutcome outcome;
    {
        // The cursor's block closes before endChange, which may show a message box.
        const BusyCursor busy;
        outcome = send();
    }
    return endChange(dialog, nullptr, outcome, options);
}

PlanSentHook SetPlanSentHook(PlanSentHook hook) {
    return std::exchange(planSentHook(), std::move(hook));
}
