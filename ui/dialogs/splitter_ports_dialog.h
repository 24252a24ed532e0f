#pragma once

#include "edits/system_edits.h"
#include "ui/dialogs/record_fields.h"
#include "widgets/dialog_buttons.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TSiteData;

/// Adds the input and output ports of an optical splitter to a system, each labelled by its
/// rack, shelf and number, in one server transaction. A failed save is said and leaves the
/// dialog open, since nothing was stored.
class TSYSPortsAdd_Splitter : public TModalDialog {
    Q_OBJECT
public:
    TSYSPortsAdd_Splitter(TSiteData& siteData, const TOrmNode& system, QWidget* parent = nullptr);

    /// 1 when the ports were stored, 2 after Cancel, 3 (after "Record not assigned")
    /// without a system.
    static int AddSplitterPorts(TSiteData& siteData, const TOrmNode* system,
                                QWidget* parent = nullptr);

    void cxbtn_OkClick();
    TSplitterInput Entries() const;

    QLineEdit* cxte_Rack_IN = nullptr;
    QSpinBox* cxse_Shelf_IN = nullptr;
    QSpinBox* cxse_FirstPort_IN = nullptr;
    QSpinBox* cxse_NumPorts_IN = nullptr;
    QComboBox* cxcb_TermType_IN = nullptr;
    QLineEdit* cxte_Rack_OUT = nullptr;
    QSpinBox* cxse_Shelf_OUT = nullptr;
    QSpinBox* cxse_FirstPort_OUT = nullptr;
    QSpinBox* cxse_NumPorts_OUT = nullptr;
    QComboBox* cxcb_TermType_OUT = nullptr;
    QPlainTextEdit* cxm_Notes = nullptr;
    QPushButton* cxbtn_Ok = nullptr;
    QPushButton* cxbtn_Cancel = nullptr;

private:
    TSiteData& m_siteData;
    const TOrmNode m_system;
};
