#pragma once

#include "ui/dialogs/cable_add_dialog.h"
#include "ui/dialogs/layout_side_controls.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class TKIVComboBox;
class TSiteData;

/// Adds one OSP cable with every fibre laid out by the layout settings. The cable and its
/// fibres are stored in one server transaction: all of them or none. Input that cannot be
/// stored (a text that is not an integer, too many fibres) and a failed save are said and
/// leave the dialog open.
class TOSPCableAdd : public TCableAddDialog {
    Q_OBJECT
public:
    explicit TOSPCableAdd(TSiteData& siteData, QWidget* parent = nullptr);
    ~TOSPCableAdd() override;

    /// Shows the dialog; 1 when the cable was stored, 2 when not.
    static int NewCable(TSiteData& siteData, QWidget* parent = nullptr);

    /// Applies the rules of the chosen shelf type: labels and layout defaults.
    void ShelfTypeChange();
    void btn_AddSiteClick();

    TKIVComboBox* cb_STACA = nullptr;
    TKIVComboBox* cb_STACB = nullptr;
    QSpinBox* se_CableNo = nullptr;
    QComboBox* cb_NumFibres = nullptr;
    QComboBox* cb_Route = nullptr;
    QComboBox* cb_CableType = nullptr;
    QPushButton* btn_AddSite = nullptr;
    std::unique_ptr<TLayoutSideControls> fibres; // te_Rack .. cb_UpDown
    QGroupBox* grp_Drawer = nullptr;

protected:
    TEditPlan newCablePlan(const TCableInput& cable) const override;
    std::vector<QComboBox*> integerFields() const override;

private:
    void loadStacs();
};
