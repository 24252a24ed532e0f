#pragma once

#include <QString>

class QCheckBox;
class QDialog;
class QWidget;

// The pieces the label dialogs share: ticked check boxes and a fixed size.

/// A check box with its object name and caption, ticked as given.
QCheckBox* labelCheckBox(QWidget* parent, const char* name, const QString& caption,
                         bool ticked = true);

/// Fixes the dialog's size and centres it on its screen.
void fixDialogSize(QDialog& dialog, int width, int height);
