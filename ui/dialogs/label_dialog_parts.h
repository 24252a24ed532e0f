#pragma once

#include <QString>

class QBoxLayout;
class QCheckBox;
class QDialog;
class QPushButton;
class QWidget;

// The pieces the label dialogs share: ticked check boxes and the Ok and Cancel row.

/// A check box with its object name and caption, ticked as given.
QCheckBox* labelCheckBox(QWidget* parent, const char* name, const QString& caption,
                         bool ticked = true);

/// Fixes the dialog's size and centres it on its screen.
void fixDialogSize(QDialog& dialog, int width, int height);

/// A row with the Ok and Cancel buttons, Ok the default, appended to `layout`.
void addOkCancelRow(QBoxLayout& layout, QPushButton* ok, QPushButton* cancel);
