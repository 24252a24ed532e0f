#pragma once

#include "ui/dialogs/cable_add_dialog.h"
#include "ui/dialogs/layout_side_controls.h"

#include <memory>

class QComboBox;
class QSpinBox;
class TKIVComboBox;
class TSiteData;

/// Adds one IFC cable with both its sides: one 3M side port and one equipment side port per
/// fibre, each side laid out by its own settings, stored with the cable in one server
/// transaction. Refused input and a failed save are said and leave the dialog open.
class TIFCCableAdd : public TCableAddDialog {
    Q_OBJECT
public:
    explicit TIFCCableAdd(TSiteData& siteData, QWidget* parent = nullptr);
    ~TIFCCableAdd() override;

    /// Shows the dialog; 1 when the cable was stored, 2 when not.
    static int NewCable(TSiteData& siteData, QWidget* parent = nullptr);

    void cb_OS_ShelfTypeChange();
    void cb_EQ_ShelfTypeChange();

    TKIVComboBox* cb_StacA = nullptr;
    TKIVComboBox* cb_StacB = nullptr;
    QSpinBox* se_NodeNo = nullptr;
    QComboBox* cb_NumPorts = nullptr;
    QComboBox* cb_Route = nullptr;
    QComboBox* cb_Equipment = nullptr;
    std::unique_ptr<TLayoutSideControls> ospSide;       // te_OS_Rack ..
    std::unique_ptr<TLayoutSideControls> equipmentSide; // te_EQ_Rack ..

protected:
    TEditPlan newCablePlan(const TCableInput& cable) const override;
    std::vector<QComboBox*> integerFields() const override;
};
