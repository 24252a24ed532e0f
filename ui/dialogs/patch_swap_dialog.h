#pragma once

#include "model/records.h"

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class TRestClient;

/// "PatchSwap": exchanges the patches of the two selected ports.
class TPatchSwap : public QDialog {
    Q_OBJECT
public:
    TPatchSwap(TRestClient& client, const std::vector<const TOrmPort*>& ports, std::string userName,
               QWidget* parent = nullptr);

    /// Shows "Number of ports must be 2" and returns mrAbort for another count; otherwise
    /// the dialog's result: mrOk when swapped (or refused as stale), mrCancel otherwise.
    static int SwapPatches(TRestClient& client, const std::vector<const TOrmPort*>& ports,
                           const std::string& userName, QWidget* parent = nullptr);

    QLabel* lbl_Port3 = nullptr;
    QLabel* lbl_Port1 = nullptr;
    QLabel* lbl_Port2 = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

    void btn_OkClick();

private:
    TRestClient& m_client;
    std::vector<const TOrmPort*> m_ports;
    std::string m_userName;
};
