/*
 * The dialog for a single site, built on the shared record dialog. The constructor makes the
 * fields, shows the mode and fills the fields from m_record, in that order, because showMode and
 * fillControls use the OK button that buildControls creates through layOut. On OK, the base class
 * reads the fields back with recordFromControls and gives the record to siteEditPlan. The three
 * openers differ in the mode and the record they pass.
 */
#include "ui/dialogs/site_dialog.h"

#include "widgets/qt_text.h"
#include "widgets/upper_case_validator.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

Tfrm_Site_AddEditDelete::Tfrm_Site_AddEditDelete(TRestClient& client, const TOrmUsers& currentUser,
                                                 Mode mode, const TOrmSite& site, QWidget* parent)
    : TRecordDialogOf(client, currentUser, mode, site, siteEditPlan, parent) {
    setObjectName(QStringLiteral("frm_Site_AddEditDelete"));
    buildControls();
    // In add mode the base has put an empty record in m_record, and the caption leaves its ID out.
    showMode(QStringLiteral("Site"), m_record.ID);
    fillControls();
}

void Tfrm_Site_AddEditDelete::buildControls() {
    edt_SiteStac =
        labelled<QLineEdit>(lbl_STAC, QStringLiteral("STAC"), "lbl_STAC", "edt_SiteStac");
    // STAC codes are upper case.
    edt_SiteStac->setValidator(new UpperCaseValidator(edt_SiteStac));
    edt_SiteName = labelled<QLineEdit>(lbl_SiteName, QStringLiteral("Site Name"), "lbl_SiteName",
                                       "edt_SiteName");
    mmo_Notes = notesField(lbl_Notes);

    auto* fields = new QGridLayout;
    fields->addWidget(lbl_STAC, 0, 0);
    fields->addWidget(edt_SiteStac, 0, 1);
    fields->addWidget(lbl_SiteName, 1, 0);
    fields->addWidget(edt_SiteName, 1, 1);
    fields->addWidget(lbl_Notes, 2, 0, Qt::AlignTop);
    fields->addWidget(mmo_Notes, 2, 1);
    layOut(fields);
}

void Tfrm_Site_AddEditDelete::fillControls() {
    edt_SiteStac->setText(toQString(m_record.SiteSTAC));
    edt_SiteName->setText(toQString(m_record.SiteName));
    mmo_Notes->setPlainText(toQString(m_record.Notes));
    enableFields({edt_SiteStac, edt_SiteName, mmo_Notes});
    // In delete mode all three fields are disabled and cannot take the focus, so it goes to the
    // button that confirms.
    if (!editable())
        btn_OK->setFocus();
}

TOrmSite Tfrm_Site_AddEditDelete::recordFromControls() const {
    // Starting from the kept record carries over what has no field here, above all the ID, which
    // an edit needs to name its site.
    TOrmSite record = m_record;
    record.SiteSTAC = toUtf8String(edt_SiteStac->text());
    record.SiteName = toUtf8String(edt_SiteName->text());
    record.Notes = toUtf8String(mmo_Notes->toPlainText());
    return record;
}

// The focus goes to the STAC field whatever the refusal says, so its text is not looked at.
QWidget* Tfrm_Site_AddEditDelete::refusedField(const std::string&) const {
    return edt_SiteStac;
}

int Tfrm_Site_AddEditDelete::NewSite(TRestClient& client, const TOrmUsers& currentUser,
                                     QWidget* parent) {
    return Open<Tfrm_Site_AddEditDelete>(client, currentUser, Mode::Add, TOrmSite{}, parent);
}

// The dialog edits its own copy in m_record and is destroyed when Open returns. The caller's
// `site` therefore keeps its old values even after mrOk.
int Tfrm_Site_AddEditDelete::EditSite(TRestClient& client, const TOrmUsers& currentUser,
                                      const TOrmSite& site, QWidget* parent) {
    return Open<Tfrm_Site_AddEditDelete>(client, currentUser, Mode::Edit, site, parent);
}

int Tfrm_Site_AddEditDelete::DeleteSite(TRestClient& client, const TOrmUsers& currentUser,
                                        const TOrmSite& site, QWidget* parent) {
    return Open<Tfrm_Site_AddEditDelete>(client, currentUser, Mode::Delete, site, parent);
}
