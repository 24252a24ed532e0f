#include "ui/main/site_dialog.h"

#include "data/rest_client.h"
#include "widgets/busy_cursor.h"
#include "widgets/message_box.h"
#include "widgets/qt_text.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {

// Modal results of the openers.
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// STAC codes are upper case; the box raises every letter as it is typed or pasted.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

Tfrm_Site_AddEditDelete::Tfrm_Site_AddEditDelete(TRestClient& client,
                                                 const TOrmUsers& currentUser, Mode mode,
                                                 const TOrmSite& site, QWidget* parent)
    : QDialog(parent), m_client(client), m_currentUser(currentUser), m_mode(mode),
      m_site(mode == Mode::Add ? TOrmSite{} : site) {
    setObjectName(QStringLiteral("frm_Site_AddEditDelete"));
    buildControls();
    switch (m_mode) {
    case Mode::Add:
        setWindowTitle(QStringLiteral("New Site"));
        btn_OK->setText(QStringLiteral("Add"));
        break;
    case Mode::Edit:
        setWindowTitle(QStringLiteral("Edit Site (%1)").arg(m_site.ID));
        btn_OK->setText(QStringLiteral("Update"));
        break;
    case Mode::Delete:
        setWindowTitle(QStringLiteral("Delete Site (%1)").arg(m_site.ID));
        btn_OK->setText(QStringLiteral("Delete"));
        break;
    }
    fillControls();
}

void Tfrm_Site_AddEditDelete::buildControls() {
    lbl_STAC = new QLabel(QStringLiteral("STAC"), this);
    lbl_STAC->setObjectName(QStringLiteral("lbl_STAC"));
    edt_SiteStac = new QLineEdit(this);
    edt_SiteStac->setObjectName(QStringLiteral("edt_SiteStac"));
    edt_SiteStac->setValidator(new UpperCaseValidator(edt_SiteStac));
    lbl_STAC->setBuddy(edt_SiteStac);

    lbl_SiteName = new QLabel(QStringLiteral("Site Name"), this);
    lbl_SiteName->setObjectName(QStringLiteral("lbl_SiteName"));
    edt_SiteName = new QLineEdit(this);
    edt_SiteName->setObjectName(QStringLiteral("edt_SiteName"));
    lbl_SiteName->setBuddy(edt_SiteName);

    lbl_Notes = new QLabel(QStringLiteral("Notes"), this);
    lbl_Notes->setObjectName(QStringLiteral("lbl_Notes"));
    mmo_Notes = new QPlainTextEdit(this);
    mmo_Notes->setObjectName(QStringLiteral("mmo_Notes"));
    mmo_Notes->setTabChangesFocus(true);
    lbl_Notes->setBuddy(mmo_Notes);

    btn_OK = new QPushButton(this);
    btn_OK->setObjectName(QStringLiteral("btn_OK"));
    btn_OK->setDefault(true);
    btn_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    connect(btn_OK, &QPushButton::clicked, this, &Tfrm_Site_AddEditDelete::btn_OKClick);
    connect(btn_Cancel, &QPushButton::clicked, this, &Tfrm_Site_AddEditDelete::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(lbl_STAC, 0, 0);
    fields->addWidget(edt_SiteStac, 0, 1);
    fields->addWidget(lbl_SiteName, 1, 0);
    fields->addWidget(edt_SiteName, 1, 1);
    fields->addWidget(lbl_Notes, 2, 0, Qt::AlignTop);
    fields->addWidget(mmo_Notes, 2, 1);
    fields->setColumnMinimumWidth(1, 320);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(btn_OK, QDialogButtonBox::AcceptRole);
    buttons->addButton(btn_Cancel, QDialogButtonBox::RejectRole);

    auto* top = new QVBoxLayout(this);
    top->addLayout(fields);
    top->addWidget(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);
}

void Tfrm_Site_AddEditDelete::fillControls() {
    edt_SiteStac->setText(toQString(m_site.SiteSTAC));
    edt_SiteName->setText(toQString(m_site.SiteName));
    mmo_Notes->setPlainText(toQString(m_site.Notes));
    const bool editable = m_mode != Mode::Delete;
    edt_SiteStac->setEnabled(editable);
    edt_SiteName->setEnabled(editable);
    mmo_Notes->setEnabled(editable);
    if (!editable)
        btn_OK->setFocus();
}

void Tfrm_Site_AddEditDelete::copyControlsToRecord() {
    m_site.SiteSTAC = toUtf8String(edt_SiteStac->text());
    m_site.SiteName = toUtf8String(edt_SiteName->text());
    m_site.Notes = toUtf8String(mmo_Notes->toPlainText());
}

bool Tfrm_Site_AddEditDelete::store() {
    const BusyCursor busy;
    switch (m_mode) {
    case Mode::Add:
        copyControlsToRecord();
        m_site.CreatedBy = m_currentUser.UName;
        m_site.EditedBy = m_currentUser.UName;
        if (m_client.Add(m_site) >= 1)
            return true;
        m_site.ID = 0;
        ShowMessage(QStringLiteral("Error adding record"), this);
        return false;
    case Mode::Edit:
        copyControlsToRecord();
        m_site.EditedBy = m_currentUser.UName;
        if (m_client.Update(m_site))
            return true;
        ShowMessage(QStringLiteral("Error updating record"), this);
        return false;
    case Mode::Delete:
        // Only the site row goes; its nodes, ports and traffic are left as they are.
        if (m_client.Delete<TOrmSite>(m_site.ID))
            return true;
        ShowMessage(QStringLiteral("Error deleting record"), this);
        return false;
    }
    return false;
}

void Tfrm_Site_AddEditDelete::btn_OKClick() {
    if (edt_SiteStac->text().isEmpty()) {
        ShowMessage(QStringLiteral("Site STAC must have a value"), this);
        edt_SiteStac->setFocus();
        return;
    }
    if (store())
        done(mrOk);
}

void Tfrm_Site_AddEditDelete::reject() {
    done(mrCancel);
}

int Tfrm_Site_AddEditDelete::NewSite(TRestClient& client, const TOrmUsers& currentUser,
                                     QWidget* parent) {
    Tfrm_Site_AddEditDelete dialog(client, currentUser, Mode::Add, {}, parent);
    return dialog.exec();
}

int Tfrm_Site_AddEditDelete::EditSite(TRestClient& client, const TOrmUsers& currentUser,
                                      const TOrmSite& site, QWidget* parent) {
    Tfrm_Site_AddEditDelete dialog(client, currentUser, Mode::Edit, site, parent);
    return dialog.exec();
}

int Tfrm_Site_AddEditDelete::DeleteSite(TRestClient& client, const TOrmUsers& currentUser,
                                        const TOrmSite& site, QWidget* parent) {
    Tfrm_Site_AddEditDelete dialog(client, currentUser, Mode::Delete, site, parent);
    return dialog.exec();
}
