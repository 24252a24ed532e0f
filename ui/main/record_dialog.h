#pragma once

#include "data/rest_client.h"
#include "model/records.h"
#include "widgets/busy_cursor.h"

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
/// the write of each mode with its error message; the modal results (1 when the record was
/// stored, 2 when nothing was).
class TRecordDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Edit, Delete };

    /// Validates, writes the record and closes with OK; on failure shows why and stays open.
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
    /// False, after saying `message` and focusing `edit`, when `edit` is empty.
    bool requireText(QLineEdit* edit, const QString& message);

    /// Writes `record` as the mode says: an add (stamped with the current user as creator
    /// and editor) or an update (as editor) of what copyControlsToRecord() copied, only
    /// `editedFields` when given; or a delete of the row with its ID. On failure shows the
    /// mode's error message and returns false.
    template <class R>
    bool storeRecord(R& record, const char* editedFields = nullptr);

    /// Checks the fields before the write; says what is wrong and returns false.
    virtual bool validate() = 0;
    virtual void copyControlsToRecord() = 0;
    virtual bool store() = 0;

    TRestClient& m_client;
    const TOrmUsers& m_currentUser;
    Mode m_mode;

    QPushButton* btn_OK = nullptr;
    QPushButton* btn_Cancel = nullptr;

private:
    bool failed(const QString& message);
};

template <class R>
bool TRecordDialog::storeRecord(R& record, const char* editedFields) {
    const BusyCursor busy;
    switch (m_mode) {
    case Mode::Add:
        copyControlsToRecord();
        record.CreatedBy = m_currentUser.UName;
        record.EditedBy = m_currentUser.UName;
        if (m_client.Add(record) >= 1)
            return true;
        record.ID = 0;
        return failed(QStringLiteral("Error adding record"));
    case Mode::Edit:
        copyControlsToRecord();
        record.EditedBy = m_currentUser.UName;
        if (editedFields ? m_client.Update(record, editedFields) : m_client.Update(record))
            return true;
        return failed(QStringLiteral("Error updating record"));
    case Mode::Delete:
        if (m_client.Delete<R>(record.ID))
            return true;
        return failed(QStringLiteral("Error deleting record"));
    }
    return false;
}
