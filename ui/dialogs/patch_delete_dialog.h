#pragma once

#include "model/records.h"

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class TRestClient;

/// A confirmation listing ports with their far end (or own label) and traffic, then one
/// plan for them: "PatchDelete" removes the patches of the selected ports, both ends;
/// "Batch_Port_Delete" deletes the ports and unpatches their far ends.
class TPortListConfirm : public QDialog {
    Q_OBJECT
public:
    enum class Kind { PatchDelete, PortDelete };
    TPortListConfirm(Kind kind, TRestClient& client, const std::vector<const TOrmPort*>& ports,
                     std::string userName, QWidget* parent = nullptr);
    ~TPortListConfirm() override;

    QLabel* lbl_Port3 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QLabel* lbl_Count = nullptr; // how many rows the list holds
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

    void btn_OkClick();

private:
    Kind m_kind;
    TRestClient& m_client;
    std::vector<const TOrmPort*> m_ports;
    std::string m_userName;
};

/// The patch delete opener: mrOk when the patches were deleted (or refused as stale),
/// mrCancel otherwise.
struct TPatchDelete {
    static int DeletePatches(TRestClient& client, const std::vector<const TOrmPort*>& ports,
                             const std::string& userName, QWidget* parent = nullptr);
};

/// The port delete opener, with the same results.
struct TBatch_Port_Delete {
    static int EditPorts(TRestClient& client, const std::vector<const TOrmPort*>& ports,
                         const std::string& userName, QWidget* parent = nullptr);
};
