#pragma once

#include <QString>

class QWidget;
class TEditPlan;
class TRestClient;

/// The end of a records dialog's OK: a refused plan shows its refusal; otherwise the plan is
/// sent under the busy cursor. True when the dialog closes with OK so that its view reloads
/// the site: the writes were stored, or the server refused them as stale (another user
/// changed or deleted the records since the load), which shows `failureText` with
/// `staleText` beneath it. Any other failure shows `failureText` with the server's reason
/// beneath it and returns false: the dialog stays open.
bool SendPlanOrShow(TRestClient& client, const TEditPlan& plan, const QString& failureText,
                    const QString& staleText, QWidget* parent);
