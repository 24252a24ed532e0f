#pragma once

#include "model/records.h"
#include "ui/dialogs/cable_info_fields.h"
#include "ui/dialogs/record_fields.h"
#include "widgets/dialog_buttons.h"

#include <QStringList>
#include <vector>

class QGridLayout;
class QPushButton;
class QVBoxLayout;
class TEditPlan;
class TSiteData;

/// What the OSP and IFC new-cable dialogs share: the "Cable Info" group, the notes, the Add
/// and Cancel buttons, and OK: the kind's plan for the typed cable is sent as one batch; a
/// refused plan or a failed save is said and leaves the dialog open, a stored cable closes
/// it with OK (modal result 1).
class TCableAddDialog : public TModalDialog {
    Q_OBJECT
public:
    void btn_OkClick();
    /// The new cable's ID after an add, 0 before.
    TID AddedID() const { return m_addedId; }

    QPlainTextEdit* mo_Notes = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

protected:
    /// The object names and captions of the info fields, which differ between the kinds.
    struct TInfoNames {
        const char* stacA;
        const char* stacB;
        const char* number;
        const char* numberCaption;
        const char* fibres;
        const char* type;
        const char* typeCaption;
    };

    TCableAddDialog(TSiteData& siteData, const QString& objectName, QWidget* parent);

    /// Adds the "Cable Info" group with its fields (the type offering `typeEntries`) to the
    /// top of the dialog and returns the fields.
    TCableInfoFields addCableInfo(const TInfoNames& names, const QStringList& typeEntries,
                                  bool typeEditable);
    /// Puts `widget` in the field column of the "Cable Info" group, below its fields.
    void addBelowCableInfo(QWidget* widget);
    /// Adds the notes and the buttons below the rest and shows `title`.
    void addNotesAndButtons(const QString& title);

    /// The plan of writes that adds the cable the fields describe.
    virtual TEditPlan newCablePlan(const TCableInput& cable) const = 0;
    /// The fields that must hold whole numbers, in the order the plan converts them; the
    /// first one whose text a refusal names as an invalid integer gets the focus.
    virtual std::vector<QComboBox*> integerFields() const = 0;

    QVBoxLayout* m_top = nullptr;
    TSiteData& m_siteData;

private:
    TCableInfoFields m_fields;
    QGridLayout* m_infoGrid = nullptr;
    int m_infoRows = 0;
    TID m_addedId = 0;
};
