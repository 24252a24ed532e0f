#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <vector>

class Worksheet;

/// One worksheet as a read-only table: values, fonts, fills and alignment from the cells'
/// shared styles, the cell borders in `BordersRole` for the delegate. The sheet must outlive
/// the model or be replaced by `SetSheet` first.
class SheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    /// The cell's border sides (the workbook's `BorderSide` bits) as an int.
    static constexpr int BordersRole = Qt::UserRole + 1;

    explicit SheetModel(QObject* parent = nullptr);

    /// Shows another sheet (or none); `baseFont` is the workbook's default font.
    void SetSheet(const Worksheet* sheet, const QFont& baseFont);
    const Worksheet* Sheet() const { return m_sheet; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    /// The spreadsheet name of a column: A, B, ... Z, AA, AB, ...
    static QString ColumnName(int column);

private:
    const Worksheet* m_sheet = nullptr;
    // One font per entry of the workbook's style table, made when the sheet is set, so that
    // data() builds no font while painting.
    std::vector<QFont> m_fonts;
};
