#pragma once

#include "ui/dialogs/record_dialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TSiteData;

/// Adds, edits or deletes one traffic record of the site. The mode shows in the caption and
/// the OK button; in delete mode the fields are filled and disabled. A refused or failed
/// write says why and leaves the dialog open.
class Tfrm_Traffic_AddEditDelete : public TRecordDialog {
    Q_OBJECT
public:
    /// `traffic` is a cached record, ignored in add mode.
    Tfrm_Traffic_AddEditDelete(TRestClient& client, const TSiteData& siteData, Mode mode,
                               const TOrmTraffic& traffic = {}, QWidget* parent = nullptr);

    /// Openers: the modal result, mrOk when the traffic was stored, mrCancel when nothing was. A
    /// new traffic's ID goes to `newId` when given.
    static int NewTraffic(TRestClient& client, const TSiteData& siteData, QWidget* parent = nullptr,
                          TID* newId = nullptr);
    static int EditTraffic(TRestClient& client, const TSiteData& siteData,
                           const TOrmTraffic& traffic, QWidget* parent = nullptr);
    static int DeleteTraffic(TRestClient& client, const TSiteData& siteData,
                             const TOrmTraffic& traffic, QWidget* parent = nullptr);

    /// The ID of the traffic added, 0 before.
    TID AddedID() const { return m_addedId; }

    QLineEdit* edt_TrafficName = nullptr;
    QLineEdit* edt_CircuitName = nullptr;
    QPlainTextEdit* mmo_Notes = nullptr;

private:
    void buildControls();
    TEditPlan makePlan() const override;
    QWidget* refusedField(const std::string& refusal) const override;
    void planApplied(const TEditPlan& plan, TID newId) override;

    const TSiteData& m_siteData;
    const TOrmTraffic& m_traffic;
    TID m_addedId = 0;

    QLabel* lbl_TrafficName = nullptr;
    QLabel* lbl_CircuitName = nullptr;
    QLabel* lbl_Notes = nullptr;
};
