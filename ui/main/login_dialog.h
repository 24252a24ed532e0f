#pragma once

#include <QDialog>

class ClientConnection;
class QLineEdit;
class QPushButton;
class TConfig;
struct ServerAddress;

/// The login dialog: connects, checks the name and password with the records server and
/// remembers the user. Modal results: 1 after a successful login, 2 cancelled, 3 refused.
class TUsers_Login : public QDialog {
    Q_OBJECT
public:
    TUsers_Login(TConfig& config, ClientConnection& connection, const ServerAddress& address,
                 QWidget* parent = nullptr);

    /// Shows the dialog modally and returns its modal result.
    static int Execute(TConfig& config, ClientConnection& connection, const ServerAddress& address);

    QLineEdit* edt_UserName = nullptr;
    QLineEdit* edt_Password = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btn_OkClick();

    TConfig& m_config;
    ClientConnection& m_connection;
    const ServerAddress& m_address;
};
