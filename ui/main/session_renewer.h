#pragma once

class ClientConnection;
class QWidget;
class TConfig;

/// While it lives, a session the records server has ended is renewed where it is found:
/// the request that met it waits while the login window asks the user for the password
/// again, and then goes through. A user who cancels ends the program as a failed login
/// does (exit status 1).
class SessionRenewer {
public:
    SessionRenewer(TConfig& config, ClientConnection& connection, QWidget* window);
    ~SessionRenewer();
    SessionRenewer(const SessionRenewer&) = delete;
    SessionRenewer& operator=(const SessionRenewer&) = delete;

private:
    bool renew();

    TConfig& m_config;
    ClientConnection& m_connection;
    QWidget* m_window;
};
