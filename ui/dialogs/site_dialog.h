#pragma once

#include "ui/dialogs/record_dialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

/// Adds, edits or deletes one site. The mode shows in the caption and the OK button; in
/// delete mode the fields are filled and disabled.
class Tfrm_Site_AddEditDelete : public TRecordDialogOf<TOrmSite> {
    Q_OBJECT
public:
    /// `site` is ignored in add mode. `currentUser` names who adds or edits.
    Tfrm_Site_AddEditDelete(TRestClient& client, const TOrmUsers& currentUser, Mode mode,
                            const TOrmSite& site = {}, QWidget* parent = nullptr);

    /// Openers: the modal result, mrOk when the site was stored, mrCancel when nothing was.
    static int NewSite(TRestClient& client, const TOrmUsers& currentUser,
                       QWidget* parent = nullptr);
    static int EditSite(TRestClient& client, const TOrmUsers& currentUser, const TOrmSite& site,
                        QWidget* parent = nullptr);
    static int DeleteSite(TRestClient& client, const TOrmUsers& currentUser, const TOrmSite& site,
                          QWidget* parent = nullptr);

    /// The record as last written (its ID is set after an add).
    const TOrmSite& Site() const { return m_record; }

private:
    void buildControls();
    void fillControls();
    TOrmSite recordFromControls() const override;
    QWidget* refusedField(const std::string& refusal) const override;

    QLabel* lbl_STAC = nullptr;
    QLineEdit* edt_SiteStac = nullptr;
    QLabel* lbl_SiteName = nullptr;
    QLineEdit* edt_SiteName = nullptr;
    QLabel* lbl_Notes = nullptr;
    QPlainTextEdit* mmo_Notes = nullptr;
};
