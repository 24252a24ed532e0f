#pragma once

#include <QPixmap>

/// The application's picture: a fibre cable end with its coloured fibres, drawn rather than
/// shipped so that nothing depends on an icon theme.
QPixmap applicationPicture(int size);
