#pragma once

#include <QDialog>
#include <string>

class ClientConnection;
class QLabel;
class QLineEdit;
class QPushButton;
class TConfig;
struct ServerAddress;

/// The login dialog: connects, checks the name and password with the records server and
/// remembers the user. Modal results: 1 after a successful login, 2 cancelled, 3 refused.
///
/// Its renewal form asks the logged-in user for the password again after the server ended
/// the session: it says so, shows the user's name, which cannot be changed, and logs in again
/// on the connection there is; a wrong password lets the user try again. Results: 1 with the
/// session renewed, 2 cancelled.
class TUsers_Login : public QDialog {
    Q_OBJECT
public:
    enum class Purpose { StartSession, RenewSession };

    TUsers_Login(TConfig& config, ClientConnection& connection, const ServerAddress& address,
                 QWidget* parent = nullptr, Purpose purpose = Purpose::StartSession);

    /// Shows the dialog modally and returns its modal result.
    static int Execute(TConfig& config, ClientConnection& connection, const ServerAddress& address);
    /// Shows the renewal form modally for the user who logged in (config.LastUser).
    static int Renew(TConfig& config, ClientConnection& connection, QWidget* parent = nullptr);

    QLabel* lbl_Session = nullptr; // the renewal form's "session has ended" line; null otherwise
    QLineEdit* edt_UserName = nullptr;
    QLineEdit* edt_Password = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btn_OkClick();
    void renewSession(const std::string& digest);

    TConfig& m_config;
    ClientConnection& m_connection;
    const ServerAddress& m_address;
    Purpose m_purpose;
};
