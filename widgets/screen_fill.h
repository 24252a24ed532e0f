#pragma once

class QWidget;

/// Gives a window the size of the screen's available area before it is shown maximised:
/// without a window manager "maximised" means nothing, and the window would open tiny.
void fillAvailableScreen(QWidget& window);
