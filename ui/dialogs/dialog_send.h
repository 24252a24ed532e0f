#pragma once

#include "edits/plan_sender.h"
#include "model/records.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QDialog;
class QWidget;
class TEditPlan;
class TRestClient;

/// How a dialog's OK ends, for SendDialogPlan: what the user is told and when the dialog
/// closes.
struct TSendOptions {
    /// Said when the server fails the change; a "%1" in it becomes the server's reason.
    QString failure{};
    /// Said when the server refuses a conditional write as stale (another user changed the
    /// rows since the load); the dialog then closes with OK so that its view reloads the site.
    /// Empty: the dialog writes nothing conditional, and a stale refusal is a failure.
    QString stale{};
    /// The dialog closes with OK after the failure message too, so that its view shows what
    /// the server kept.
    bool closeOnFailure = false;
    /// The change as the plan-sent hook is told it; empty: the dialog's window title.
    QString caption{};
    /// Told of a stored change before the hook and before the dialog closes, with the new IDs
    /// of the plan's adds in order: the dialog keeps what it wrote.
    std::function<void(const std::vector<TID>& newIds)> onStored{};
    /// Told of a refusal once it is shown; returns the field that takes the focus (the field
    /// its check names, which it may correct). None, or a null field, leaves the focus.
    std::function<QWidget*(const std::string& refusal)> onRefusal{};
};

/// How SendDialogPlan ended.
enum class TSendEnd {
    Refused, ///< the plan was refused before sending: said, the dialog stays open
    Failed,  ///< the server failed it: said; open unless closeOnFailure
    Stale,   ///< the server refused it as stale: said, the dialog closed with OK
    Stored,  ///< stored: the plan-sent hook told, the dialog closed with OK
};

/// The one way a dialog's OK sends its change. A refused plan shows its refusal and focuses
/// its field; otherwise the plan goes as one batch under the busy cursor (`client` null: it
/// fails without a request), and the dialog closes with mrOk or says why not, as `options`
/// ask.
TSendEnd SendDialogPlan(QDialog& dialog, TRestClient* client, const TEditPlan& plan,
                        const TSendOptions& options);

/// The same for a change that is one service call rather than a plan of writes (the node
/// service's delete of a node with its ports): `send` runs under the busy cursor.
TSendEnd SendDialogChange(QDialog& dialog, const std::function<TPlanOutcome()>& send,
                          const TSendOptions& options);

/// What the plan-sent hook is told of a change a dialog stored.
struct TSentChange {
    /// The plan sent; null for a service call.
    const TEditPlan* plan = nullptr;
    /// The server's answer: the new IDs of the adds, and whatever else it tells of the batch.
    const TPlanOutcome& outcome;
    /// What the change is called ("New Site", "Patch Move").
    const QString& caption;
};
using PlanSentHook = std::function<void(const TSentChange&)>;

/// Sets the one hook that every change a dialog stores is told to, after it is stored and
/// before the dialog closes (none at start; an empty hook removes it). Returns the one it
/// replaces.
PlanSentHook SetPlanSentHook(PlanSentHook hook);
