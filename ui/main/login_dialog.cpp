#include "ui/main/login_dialog.h"

#include "data/config.h"
#include "data/connection.h"
#include "model/digest.h"
#include "ui/main/app_picture.h"
#include "widgets/busy_cursor.h"
#include "widgets/dialog_buttons.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TUsers_Login::TUsers_Login(TConfig& config, ClientConnection& connection,
                           const ServerAddress& address, QWidget* parent, Purpose purpose)
    : QDialog(parent), m_config(config), m_connection(connection), m_address(address),
      m_purpose(purpose) {
    setObjectName(QStringLiteral("TUsers_Login"));
    setWindowTitle(QStringLiteral("Tessary Login"));

    auto* Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(applicationPicture(128));
    Image1->setFixedSize(128, 128);

    edt_UserName = new QLineEdit(this);
    edt_UserName->setObjectName(QStringLiteral("edt_UserName"));
    edt_Password = new QLineEdit(this);
    edt_Password->setObjectName(QStringLiteral("edt_Password"));
    edt_Password->setEchoMode(QLineEdit::Password);

    auto* fields = new QFormLayout;
    auto* Label1 = new QLabel(QStringLiteral("User Name"), this);
    auto* Label2 = new QLabel(QStringLiteral("Password"), this);
    Label1->setBuddy(edt_UserName);
    Label2->setBuddy(edt_Password);
    fields->addRow(Label1, edt_UserName);
    fields->addRow(Label2, edt_Password);

    const TDialogButtons buttons = makeDialogButtons(this);
    btn_Ok = buttons.ok;
    btn_Cancel = buttons.cancel;

    auto* right = new QVBoxLayout;
    if (m_purpose == Purpose::RenewSession) {
        lbl_Session = new QLabel(QStringLiteral("The session with the records server has ended.\n"
                                                "Enter your password to go on."),
                                 this);
        lbl_Session->setObjectName(QStringLiteral("lbl_Session"));
        right->addWidget(lbl_Session);
    }
    right->addLayout(fields);
    right->addStretch();
    right->addWidget(buttons.box);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Image1);
    layout->addLayout(right);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btn_Ok, &QPushButton::clicked, this, &TUsers_Login::btn_OkClick);

    edt_UserName->setText(toQString(m_config.LastUser));
    // The window goes on with the user it has; another one would need its own start.
    edt_UserName->setReadOnly(m_purpose == Purpose::RenewSession);
}

int TUsers_Login::Renew(TConfig& config, ClientConnection& connection, QWidget* parent) {
    if (!connection.Client())
        return mrCancel;
    TUsers_Login dialog(config, connection, connection.Client()->address(), parent,
                        Purpose::RenewSession);
    // The request that found the session ended runs under the busy cursor; the password is
    // typed under the ordinary one.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = dialog.exec();
    QGuiApplication::restoreOverrideCursor();
    return result == QDialog::Accepted ? mrOk : mrCancel;
}

int TUsers_Login::Execute(TConfig& config, ClientConnection& connection,
                          const ServerAddress& address) {
    TUsers_Login dialog(config, connection, address);
    const int result = dialog.exec();
    return result == QDialog::Accepted ? mrOk : result == mrAbort ? mrAbort : mrCancel;
}

void TUsers_Login::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!edt_UserName->text().isEmpty())
        edt_Password->setFocus();
}

void TUsers_Login::renewSession(const std::string& digest) {
    TOrmUsers user;
    bool loggedIn = false;
    {
        BusyCursor busy;
        loggedIn = m_connection.Client()->Login(toUtf8String(edt_UserName->text()), digest, user);
    }
    if (loggedIn && user.ID == m_connection.UserID) {
        done(QDialog::Accepted);
        return;
    }
    if (loggedIn) {
        // The name now belongs to another account than the one this window started with.
        m_connection.Client()->Logout();
        ShowMessage(QStringLiteral("This account was replaced on the records server; "
                                   "start the program again"),
                    this);
        return;
    }
    ShowMessage(QStringLiteral("Invalid Username or Password"), this);
    edt_Password->clear();
    edt_Password->setFocus();
}

void TUsers_Login::btn_OkClick() {
    const std::string digest = md5Hex(toUtf8String(edt_Password->text()));
    if (m_purpose == Purpose::RenewSession) {
        renewSession(digest);
        return;
    }
    if (!m_connection.Connect(m_address)) {
        // No client could be made (a TLS setting that cannot be read): say why and let the
        // user cancel; a retry would fail the same way.
        ShowMessage(QStringLiteral("Cannot connect to the records server: ") +
                        toQString(m_connection.SetupError()),
                    this);
        return;
    }
    TOrmUsers user;
    bool loggedIn = false;
    {
        BusyCursor busy;
        loggedIn = m_connection.Client()->Login(toUtf8String(edt_UserName->text()), digest, user);
    }
    if (loggedIn) {
        // The server counts the login and stamps it; the client writes nothing to Users.
        m_connection.UserID = user.ID;
        m_config.LastUser = user.UName;
        done(QDialog::Accepted);
        return;
    }
    ShowMessage(QStringLiteral("Invalid Username or Password"), this);
    m_connection.Release();
    done(mrAbort);
}
