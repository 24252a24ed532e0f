#pragma once

class QLineEdit;
class QWidget;

/// Ctrl+F (the platform's Find key) anywhere in `window` moves the focus to `filter` and
/// selects its text.
void AddFindShortcut(QWidget* window, QLineEdit* filter);
