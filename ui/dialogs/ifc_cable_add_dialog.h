#pragma once

#include "ui/dialogs/layout_side_controls.h"

#include "ui/dialogs/dialog_frame.h"

#include <memory>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TKIVComboBox;
class TSiteData;

/// Adds one IFC cable with both its sides: one 3M side port and one equipment side port per
/// fibre, each side laid out by its own settings, stored with the cable in one server
/// transaction. Refused input and a failed save are said and leave the dialog open.
class TIFCCableAdd : public TModalDialog {
    Q_OBJECT
public:
    explicit TIFCCableAdd(TSiteData& siteData, QWidget* parent = nullptr);
    ~TIFCCableAdd() override;

    /// Shows the dialog; 1 when the cable was stored, 2 when not.
    static int NewCable(TSiteData& siteData, QWidget* parent = nullptr);

    void cb_OS_ShelfTypeChange();
    void cb_EQ_ShelfTypeChange();
    void btn_OkClick();
    TID AddedID() const { return m_addedId; }

    TKIVComboBox* cb_StacA = nullptr;
    TKIVComboBox* cb_StacB = nullptr;
    QSpinBox* se_NodeNo = nullptr;
    QComboBox* cb_NumPorts = nullptr;
    QComboBox* cb_Route = nullptr;
    QComboBox* cb_Equipment = nullptr;
    std::unique_ptr<TLayoutSideControls> ospSide;       // te_OS_Rack ..
    std::unique_ptr<TLayoutSideControls> equipmentSide; // te_EQ_Rack ..
    QPlainTextEdit* mo_Notes = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

private:
    TSiteData& m_siteData;
    TID m_addedId = 0;
};
