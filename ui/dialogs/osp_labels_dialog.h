#pragma once

#include "model/records.h"
#include "widgets/dialog_buttons.h"

#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class TRestClient;

/// Chooses which labels of the selected OSP cables to print: shelf and cable labels for the
/// doors, drawer numbers and cable labels for the drawers, and the fibres' end labels. OK
/// builds them and shows them in the print preview.
class Tfrm_PrintOSPLabelsSelect : public TModalDialog {
    Q_OBJECT
public:
    Tfrm_PrintOSPLabelsSelect(TRestClient& client, const std::vector<const TOrmNode*>& nodes,
                              QWidget* parent = nullptr);

    /// The opener: 1 when the labels were shown, 2 when cancelled.
    static int ShowOSPLabels(TRestClient& client, const std::vector<const TOrmNode*>& nodes,
                             QWidget* parent = nullptr);

    QLabel* cxLabel1 = nullptr;
    QCheckBox* cxcb_PrintShelfNos = nullptr;
    QCheckBox* cxcb_PrintDoorLabels = nullptr;
    QLabel* cxLabel2 = nullptr;
    QCheckBox* cxcb_PrintDrawerNos = nullptr;
    QCheckBox* cxcb_PrintDrawerLabels = nullptr;
    QCheckBox* cxcb_PrintEndSTACLabels = nullptr;
    QPushButton* cxbtn_OK = nullptr;
    QPushButton* cxbtn_Cancel = nullptr;

private:
    void buildControls();
    void cxbtn_OKClick();

    TRestClient& m_client;
    std::vector<TID> m_nodeIds;
};
