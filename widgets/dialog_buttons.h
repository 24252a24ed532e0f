#pragma once

#include <QDialog>
#include <QString>

class QBoxLayout;
class QDialogButtonBox;
class QPushButton;

/// A dialog whose Cancel, Escape and window close give the modal result 2 (mrCancel).
class TModalDialog : public QDialog {
public:
    using QDialog::QDialog;
    void reject() override;
};

/// What the OK and Cancel buttons of a dialog are called and how they sit.
struct TButtonOptions {
    const char* okName = "btn_Ok";
    const char* cancelName = "btn_Cancel";
    QString okText = QStringLiteral("Ok");
    /// Enter presses OK (not in a dialog whose value is a text of several lines).
    bool okDefault = true;
    /// The buttons in the middle of their row rather than at its end.
    bool centred = false;
    /// addDialogButtons keeps the dialog at its size hint (not one the user may resize).
    bool fixedSize = true;
};

/// The OK and Cancel buttons of a dialog in a button box. Cancel rejects the dialog (its
/// reject() gives the modal result); OK is the caller's to connect.
struct TDialogButtons {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QDialogButtonBox* box = nullptr;
};
/// The buttons without a box, for a dialog that places its widgets itself (`box` null).
TDialogButtons makeLooseDialogButtons(QDialog* dialog, const TButtonOptions& options = {});
/// The buttons, for the caller to place `box`.
TDialogButtons makeDialogButtons(QDialog* dialog, const TButtonOptions& options = {});
/// The buttons below the rest of `layout`, which then keeps the dialog at its size hint.
TDialogButtons addDialogButtons(QDialog* dialog, QBoxLayout* layout,
                                const TButtonOptions& options = {});
