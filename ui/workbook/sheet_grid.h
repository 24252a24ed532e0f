#pragma once

#include <QTableView>

class SheetModel;
class Worksheet;

/// The grid that shows one worksheet as the spreadsheet program would: merged cells as
/// spans, the sheet's column widths and row heights (points shown at 96 pixels an inch),
/// fills, fonts, alignment, wrapped text and thin cell borders. Read-only.
class SheetGrid : public QTableView {
    Q_OBJECT
public:
    explicit SheetGrid(QWidget* parent = nullptr);

    /// Shows the sheet (none: an empty grid). The sheet must outlive the grid or be replaced
    /// first.
    void ShowSheet(const Worksheet* sheet, const QFont& baseFont);
    SheetModel* Model() const { return m_model; }

    /// Pixels for a size in points.
    static int Pixels(double points);

private:
    SheetModel* m_model;
};
