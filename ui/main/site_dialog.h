#pragma once

#include "model/records.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TRestClient;

/// Adds, edits or deletes one site. The mode shows in the caption and the OK button; in
/// delete mode the fields are filled and disabled.
class Tfrm_Site_AddEditDelete : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Edit, Delete };

    /// `site` is ignored in add mode. `currentUser` names who adds or edits.
    Tfrm_Site_AddEditDelete(TRestClient& client, const TOrmUsers& currentUser, Mode mode,
                            const TOrmSite& site = {}, QWidget* parent = nullptr);

    /// Openers: the modal result, 1 when the site was stored, 2 when nothing was.
    static int NewSite(TRestClient& client, const TOrmUsers& currentUser,
                       QWidget* parent = nullptr);
    static int EditSite(TRestClient& client, const TOrmUsers& currentUser, const TOrmSite& site,
                        QWidget* parent = nullptr);
    static int DeleteSite(TRestClient& client, const TOrmUsers& currentUser,
                          const TOrmSite& site, QWidget* parent = nullptr);

    /// Validates, writes the site and closes with OK; on failure shows why and stays open.
    void btn_OKClick();
    void reject() override;

    /// The record as last written (its ID is set after an add).
    const TOrmSite& Site() const { return m_site; }

private:
    void buildControls();
    void fillControls();
    void copyControlsToRecord();
    bool store();

    TRestClient& m_client;
    const TOrmUsers& m_currentUser;
    Mode m_mode;
    TOrmSite m_site;

    QLabel* lbl_STAC = nullptr;
    QLineEdit* edt_SiteStac = nullptr;
    QLabel* lbl_SiteName = nullptr;
    QLineEdit* edt_SiteName = nullptr;
    QLabel* lbl_Notes = nullptr;
    QPlainTextEdit* mmo_Notes = nullptr;
    QPushButton* btn_OK = nullptr;
    QPushButton* btn_Cancel = nullptr;
};
