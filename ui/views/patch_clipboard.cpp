#include "ui/views/patch_clipboard.h"

#include "ui/views/grid_model.h"
#include "ui/views/grid_view.h"

#include <QHeaderView>
#include <QMimeData>

namespace {

QString csvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A tab or line break inside a cell would split the plain text's columns or rows.
QString plainField(QString text) {
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

void addLine(GridCopyText& out, const QStringList& cells, bool header) {
    QStringList plain, csv;
    QString html = QStringLiteral("<tr>");
    const QString cellTag = header ? QStringLiteral("th") : QStringLiteral("td");
    for (const QString& cell : cells) {
        plain << plainField(cell);
        csv << csvField(cell);
        html += u'<' + cellTag + u'>' + cell.toHtmlEscaped() + QStringLiteral("</") + cellTag + u'>';
    }
    out.plain += plain.join(QLatin1Char('\t')) + QLatin1Char('\n');
    out.csv += csv.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    out.html += html + QStringLiteral("</tr>");
}

} // namespace

GridCopyText SelectedRowsText(const GridView& grid) {
    const GridModelBase* model = grid.gridModel();
    const QHeaderView* header = grid.header();
    std::vector<int> columns; // logical indexes in shown order
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns.push_back(logical);
    }
    GridCopyText out;
    out.html = QStringLiteral("<html><body><table>");
    QStringList cells;
    for (int column : columns)
        cells << model->headerData(column, Qt::Horizontal).toString();
    addLine(out, cells, true);
    for (int row : grid.selectedRows()) {
        cells.clear();
        for (int column : columns)
            cells << model->index(row, column).data().toString();
        addLine(out, cells, false);
    }
    out.html += QStringLiteral("</table></body></html>");
    return out;
}

std::unique_ptr<QMimeData> SelectedRowsMimeData(const GridView& grid) {
    const GridCopyText text = SelectedRowsText(grid);
    auto data = std::make_unique<QMimeData>();
    data->setText(text.plain);
    data->setData(QStringLiteral("text/csv"), text.csv.toUtf8());
    data->setHtml(text.html);
    return data;
}
