#include "ui/main/session_renewer.h"

#include "data/connection.h"
#include "ui/main/login_dialog.h"
#include "widgets/modal_result.h"

#include <QApplication>
#include <QThread>

SessionRenewer::SessionRenewer(TConfig& config, ClientConnection& connection, QWidget* window)
    : m_config(config), m_connection(connection), m_window(window) {
    if (!m_connection.Client())
        return;
    m_connection.Client()->SetSessionRenewal([this] {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            return renew();
        // Long work (the records workbook) reads on a thread of its own while the window's
        // thread runs its progress loop; the login window belongs on the window's thread.
        bool renewed = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this, &renewed] { renewed = renew(); },
            Qt::BlockingQueuedConnection);
        return renewed;
    });
}

SessionRenewer::~SessionRenewer() {
    if (m_connection.Client())
        m_connection.Client()->SetSessionRenewal(nullptr);
}

bool SessionRenewer::renew() {
    // Over the dialog whose request met the ended session, if one is open.
    QWidget* over =
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_window;
    if (TUsers_Login::Renew(m_config, m_connection, over) == mrOk)
        return true;
    // Every open window's loop ends with the program's; the refused request fails on its
    // way out like any other.
    QCoreApplication::exit(1);
    return false;
}
