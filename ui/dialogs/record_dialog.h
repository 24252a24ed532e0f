#pragma once

#include "data/rest_client.h"
#include "edits/edit_plan.h"
#include "edits/record_edits.h"
#include "model/records.h"

#include <QDialog>
#include <QLabel>
#include <QString>
#include <initializer_list>

class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

/// What the site and user dialogs share: the three modes, shown in the caption and on the
/// OK button; the OK and Cancel buttons under the fields; fields disabled in delete mode;
/// OK asks the dialog for its plan (edits/record_edits.h), sends it as one batch and shows
/// the mode's error message when it fails; the modal results (mrOk when the record was
/// stored, mrCancel when nothing was).
class TRecordDialog : public QDialog {
    Q_OBJECT
public:
    using Mode = TRecordEdit;

    /// Makes the plan and sends it, then closes with OK; when the plan is refused or the
    /// server fails it, says why and stays open.
    void btn_OKClick();
    void reject() override;

protected:
    TRecordDialog(TRestClient& client, const TOrmUsers& currentUser, Mode mode, QWidget* parent);

    /// Opens a dialog of type D on `record` and returns its modal result.
    template <class D, class R>
    static int Open(TRestClient& client, const TOrmUsers& currentUser, Mode mode, const R& record,
                    QWidget* parent) {
        D dialog(client, currentUser, mode, record, parent);
        return dialog.exec();
    }

    /// A field of type W named `name` and its label, which names the field as its buddy.
    template <class W>
    W* labelled(QLabel*& label, const QString& caption, const char* labelName, const char* name) {
        label = new QLabel(caption, this);
        label->setObjectName(QString::fromLatin1(labelName));
        auto* field = new W(this);
        field->setObjectName(QString::fromLatin1(name));
        label->setBuddy(field);
        return field;
    }
    /// The "Notes" box (Tab leaves it) and its label lbl_Notes.
    QPlainTextEdit* notesField(QLabel*& label);

    /// Makes the OK and Cancel buttons and lays the fields out above them.
    void layOut(QGridLayout* fields);
    /// The caption ("New <noun>", "Edit <noun> (<id>)", "Delete <noun> (<id>)") and the OK
    /// button's text for the mode. Call after layOut.
    void showMode(const QString& noun, TID id);
    bool editable() const { return m_mode != Mode::Delete; }
    /// Enables the fields in add and edit mode, disables them in delete mode.
    void enableFields(std::initializer_list<QWidget*> fields);

    /// The plan of the OK button for what the fields hold now (in delete mode: for the
    /// record as it was opened). Reads the fields without keeping them.
    virtual TEditPlan makePlan() const = 0;
    /// Where the focus goes when the plan is refused for `refusal` (the field its check
    /// names); null leaves the focus where it is.
    virtual QWidget* refusedField(const std::string& refusal) const = 0;
    /// The plan went through: keep the record as written (`newId` is the ID of an add).
    virtual void planApplied(const TEditPlan& plan, TID newId) = 0;
    Mode mode() const { return m_mode; }
    const std::string& userName() const { return m_currentUser.UName; }

    TRestClient& m_client;
    const TOrmUsers& m_currentUser;
    Mode m_mode;

    QPushButton* btn_OK = nullptr;
    QPushButton* btn_Cancel = nullptr;
};

/// A record dialog over one record of type R: it keeps the record as opened (empty in add
/// mode), makes its plan with `planFor` (an operation of edits/record_edits.h) from what the
/// fields hold, or from the record as opened in delete mode, and keeps the record as written.
template <class R> class TRecordDialogOf : public TRecordDialog {
protected:
    using PlanMaker = TEditPlan (*)(TRecordEdit, const R&, std::string_view);

    TRecordDialogOf(TRestClient& client, const TOrmUsers& currentUser, Mode mode, const R& record,
                    PlanMaker planFor, QWidget* parent)
        : TRecordDialog(client, currentUser, mode, parent),
          m_record(mode == Mode::Add ? R{} : record), m_planFor(planFor) {}

    /// The record as opened with what the fields hold.
    virtual R recordFromControls() const = 0;

    TEditPlan makePlan() const override {
        return m_planFor(mode(), mode() == Mode::Delete ? m_record : recordFromControls(),
                         userName());
    }
    void planApplied(const TEditPlan& plan, TID newId) override {
        m_record = std::get<R>(plan.writes().front().record);
        if (mode() == Mode::Add)
            m_record.ID = newId;
    }

    R m_record;

private:
    PlanMaker m_planFor;
};
