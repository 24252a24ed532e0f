#pragma once

#include "model/records.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TEditPlan;
class TRestClient;
class TSiteData;

/// Which property a batch port dialog changes.
enum class BatchPortEdit {
    Rack,
    SB,
    CDFVR,
    Traffic,
    Termination,
    Direction,
    RemoteStac,
    Notes,
    CustomPort,
    SubShelf
};

/// The batch port dialogs: one value control that opens with the first port's value; OK
/// checks it, writes it to every port in one batch and closes, or shows why not and stays.
class TBatchPortDialog : public QDialog {
    Q_OBJECT
public:
    TBatchPortDialog(BatchPortEdit edit, TRestClient& client, const TSiteData& siteData,
                     const std::vector<const TOrmPort*>& ports, QWidget* parent = nullptr);

    /// Shows the dialog for the (never empty) selection and returns its modal result: mrOk
    /// when written (or refused as stale, the site then needing a reload), mrCancel
    /// otherwise. The traffic edit does not open (mrAbort, with the message) unless every
    /// port carries the first port's non-zero traffic.
    static int EditPorts(BatchPortEdit edit, TRestClient& client, const TSiteData& siteData,
                         const std::vector<const TOrmPort*>& ports, QWidget* parent = nullptr);

    QLabel* lbl_Value = nullptr;
    QLineEdit* edt_Value = nullptr; // edt_Rack, edt_RemoteStac, edt_CustomPort
    QSpinBox* se_Value = nullptr;   // se_SB, se_CDFVR, se_SubShelf
    QComboBox* cb_Value = nullptr;  // cb_Traffic, cb_Termination, cb_Direction
    QDoubleSpinBox* fsex_Distance = nullptr;
    QPlainTextEdit* mmo_Notes = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

    /// The control that takes the value (and the focus).
    QWidget* valueControl() const;
    void btn_OkClick();

private:
    void buildControl();
    void showFirstValue();
    TEditPlan plan() const;
    QString errorMessage() const;

    BatchPortEdit m_edit;
    TRestClient& m_client;
    const TSiteData& m_siteData;
    std::vector<const TOrmPort*> m_ports;
};

// The openers under the records' names.
#define TESSARY_BATCH_PORT_OPENER(Name, Edit)                                                      \
    struct Name {                                                                                  \
        static int EditPorts(TRestClient& client, const TSiteData& siteData,                       \
                             const std::vector<const TOrmPort*>& ports,                            \
                             QWidget* parent = nullptr) {                                          \
            return TBatchPortDialog::EditPorts(BatchPortEdit::Edit, client, siteData, ports,       \
                                               parent);                                            \
        }                                                                                          \
    };
TESSARY_BATCH_PORT_OPENER(TBatch_Port_Rack, Rack)
TESSARY_BATCH_PORT_OPENER(TBatch_Port_SB, SB)
TESSARY_BATCH_PORT_OPENER(TBatch_Port_CDFVR, CDFVR)
TESSARY_BATCH_PORT_OPENER(TBatch_Port_Traffic, Traffic)
TESSARY_BATCH_PORT_OPENER(TBatch_Port_Termination, Termination)
TESSARY_BATCH_PORT_OPENER(TBatch_Port_Direction, Direction)
TESSARY_BATCH_PORT_OPENER(TBatch_Port_RemoteStac, RemoteStac)
TESSARY_BATCH_PORT_OPENER(TBatch_Port_Notes, Notes)
TESSARY_BATCH_PORT_OPENER(TBatch_Port_CustomPort, CustomPort)
TESSARY_BATCH_PORT_OPENER(TBatch_Port_SubShelf, SubShelf)
#undef TESSARY_BATCH_PORT_OPENER
