#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class GridView;
class QMimeData;

/// The selected rows of a grid as the user sees them: the shown columns in their shown
/// order, a header line of their captions, then one line per selected row in display order.
struct GridCopyText {
    QString plain;  // tab-separated
    QString csv;    // comma-separated, fields quoted when they need it
    QString html;   // a table
    QByteArray rtf; // a table, non-ASCII characters as \u escapes
};
GridCopyText SelectedRowsText(const GridView& grid);

/// The same as clipboard data: text/plain, text/csv, text/html and text/rtf.
std::unique_ptr<QMimeData> SelectedRowsMimeData(const GridView& grid);
