#include "workbook/sheet_values.h"

#include "model/cell_text.h"
#include "workbook/workbook.h"

std::string PlainCellText(const Cell& cell) {
    switch (cell.kind) {
    case CellKind::Text:
        return cell.text;
    case CellKind::Number:
        return formatDistance(cell.number);
    case CellKind::Empty:
        break;
    }
    return {};
}
