#pragma once

#include "model/records.h"
#include "ui/dialogs/record_fields.h"
#include "widgets/dialog_buttons.h"

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TKIVComboBox;
class TSiteData;

/// Adds, edits or deletes one system. Name and type must have a value in every mode. A
/// write the server refuses is said and the dialog still closes with OK, so the refreshed
/// view shows what the server holds; a delete takes the system's ports with it and unpatches
/// their far ends in one server transaction.
class TSYSNodeAddEditDelete : public TModalDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Edit, Delete };
    TSYSNodeAddEditDelete(TSiteData& siteData, Mode mode, const TOrmNode& system = {},
                          QWidget* parent = nullptr);

    /// Openers: 1 after OK, 2 after Cancel, 3 (after "Record not assigned") without a system.
    static int NewSystem(TSiteData& siteData, QWidget* parent = nullptr);
    static int EditSystem(TSiteData& siteData, const TOrmNode* system, QWidget* parent = nullptr);
    static int DeleteSystem(TSiteData& siteData, const TOrmNode* system, QWidget* parent = nullptr);

    void btn_OkClick();
    /// The new system's ID after an add, 0 before.
    TID AddedID() const { return m_addedId; }

    QGroupBox* grp_System = nullptr;
    QLineEdit* edt_NodeName = nullptr;
    TKIVComboBox* cb_NodeType = nullptr;
    QGroupBox* grp_Notes = nullptr;
    QPlainTextEdit* mo_Notes = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

private:
    TSiteData& m_siteData;
    const TOrmNode m_system;
    Mode m_mode;
    TID m_addedId = 0;
};
