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

/// Adds a run of numbered ports, or one custom-labelled port, to a system; every port once
/// per direction of the Port Type. The entries are remembered for the program's run,
/// whatever the dialog's result.
class TSYSPortsAdd : public TModalDialog {
    Q_OBJECT
public:
    TSYSPortsAdd(TSiteData& siteData, const TOrmNode& system, QWidget* parent = nullptr);
    ~TSYSPortsAdd() override;

    /// 1 after OK, 2 after Cancel, 3 (after "Record not assigned") without a system.
    static int AddSystemPorts(TSiteData& siteData, const TOrmNode* system,
                              QWidget* parent = nullptr);
    /// What the next opening shows (the entries of the last one).
    static TSystemPortsInput& LastSystemPorts();

    void btn_OkClick();
    TSystemPortsInput Entries() const;

    QLineEdit* cxte_Rack = nullptr;
    QSpinBox* cxse_Shelf = nullptr;
    QSpinBox* cxse_SubShelf = nullptr;
    QSpinBox* cxse_Card = nullptr;
    QSpinBox* cxse_FirstPort = nullptr;
    QSpinBox* cxse_NumPorts = nullptr;
    QLineEdit* cxte_CustPort = nullptr;
    QComboBox* cxcb_PortType = nullptr;
    QComboBox* cxcb_TermType = nullptr;
    QPlainTextEdit* cxm_Notes = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

private:
    TSiteData& m_siteData;
    const TOrmNode m_system;
};
