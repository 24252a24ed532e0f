#pragma once

#include "model/records.h"
#include "widgets/dialog_buttons.h"

#include <vector>

class QCheckBox;
class QPushButton;
class TRestClient;

/// Chooses which labels of the selected IFC cables to print: the cable label pairs, shelf
/// numbers, route labels and face plate numbers. OK builds them and shows them in the print
/// preview.
class TIFCLabelsSelect : public TModalDialog {
    Q_OBJECT
public:
    TIFCLabelsSelect(TRestClient& client, const std::vector<const TOrmNode*>& nodes,
                     QWidget* parent = nullptr);

    /// The opener: 1 when the labels were shown, 2 when cancelled.
    static int ShowIFCLabels(TRestClient& client, const std::vector<const TOrmNode*>& nodes,
                             QWidget* parent = nullptr);

    QCheckBox* cb_IFC_Labels = nullptr;
    QCheckBox* cb_Shelf_Numbers = nullptr;
    QCheckBox* cb_Route_Labels = nullptr;
    QCheckBox* cb_FacePlate_Numbers = nullptr;
    QPushButton* cxbtn_OK = nullptr;
    QPushButton* cxbtn_Cancel = nullptr;

private:
    void buildControls();
    void cxbtn_OKClick();

    TRestClient& m_client;
    std::vector<TID> m_nodeIds;
};
