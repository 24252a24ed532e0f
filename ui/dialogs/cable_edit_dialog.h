#pragma once

#include "model/records.h"
#include "ui/dialogs/record_fields.h"
#include "widgets/dialog_buttons.h"

class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TKIVComboBox;
class TSiteData;

/// Edits or deletes one OSP or IFC cable of the site cache. Editing writes the cable record
/// only (a new fibre count changes NumPorts and the name, never the ports); deleting removes
/// the cable with its ports and unpatches their far ends in one server transaction. A
/// refused or failed write says why and leaves the dialog open.
class TCableEditDelete : public TModalDialog {
    Q_OBJECT
public:
    enum class Kind { OSP, IFC };
    enum class Mode { Edit, Delete };
    TCableEditDelete(TSiteData& siteData, Kind kind, Mode mode, const TOrmNode& cable,
                     QWidget* parent = nullptr);

    /// Openers: 1 when the cable was written, 2 when not, 3 (after "Record not assigned")
    /// without a cable.
    static int EditOSPCable(TSiteData& siteData, const TOrmNode* cable, QWidget* parent = nullptr);
    static int DeleteOSPCable(TSiteData& siteData, const TOrmNode* cable,
                              QWidget* parent = nullptr);
    static int EditIFCCable(TSiteData& siteData, const TOrmNode* cable, QWidget* parent = nullptr);
    static int DeleteIFCCable(TSiteData& siteData, const TOrmNode* cable,
                              QWidget* parent = nullptr);

    void btn_OkClick();

    TKIVComboBox* cb_STACA = nullptr;
    TKIVComboBox* cb_STACB = nullptr;
    QSpinBox* se_CableNo = nullptr;
    QComboBox* cb_NumFibres = nullptr;
    TKIVComboBox* cb_Route = nullptr;
    QComboBox* cb_CableType = nullptr; // named cb_Equipment for IFC cables
    QGroupBox* grp_CableInfo = nullptr;
    QGroupBox* grp_Notes = nullptr;
    QPlainTextEdit* mo_Notes = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

private:
    static int open(TSiteData& siteData, Kind kind, Mode mode, const TOrmNode* cable,
                    QWidget* parent);

    TSiteData& m_siteData;
    const TOrmNode m_cable; // the cache's copy as it was opened
    Mode m_mode;
};
