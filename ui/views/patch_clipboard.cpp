#include "ui/views/patch_clipboard.h"

#include "ui/grid/grid_model.h"
#include "ui/grid/grid_view.h"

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

QByteArray rtfField(const QString& text) {
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == '\t' || u == '\n') {
            out += ' ';
        } else if (u >= 0x20 && u < 0x80) {
            out += static_cast<char>(u);
        } else if (u >= 0x80) {
            // RTF's \u takes a signed 16-bit number, then one fallback character.
            out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
        }
    }
    return out;
}

void addRtfRow(QByteArray& rtf, const QStringList& cells, bool header) {
    rtf += "\\trowd";
    for (qsizetype i = 1; i <= cells.size(); ++i)
        rtf += "\\cellx" + QByteArray::number(i * 1800);
    rtf += '\n';
    for (const QString& cell : cells)
        rtf += QByteArray("\\pard\\intbl ") + (header ? "\\b " : "") + rtfField(cell) +
               (header ? "\\b0" : "") + "\\cell\n";
    rtf += "\\row\n";
}

void addLine(GridCopyText& out, const QStringList& cells, bool header) {
    addRtfRow(out.rtf, cells, header);
    QStringList plain, csv;
    QString html = QStringLiteral("<tr>");
    const QString cellTag = header ? QStringLiteral("th") : QStringLiteral("td");
    for (const QString& cell : cells) {
        plain << plainField(cell);
        csv << csvField(cell);
        html +=
            u'<' + cellTag + u'>' + cell.toHtmlEscaped() + QStringLiteral("</") + cellTag + u'>';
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
    out.rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs18\n";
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
    out.rtf += "}";
    return out;
}

std::unique_ptr<QMimeData> SelectedRowsMimeData(const GridView& grid) {
    const GridCopyText text = SelectedRowsText(grid);
    auto data = std::make_unique<QMimeData>();
    data->setText(text.plain);
    data->setData(QStringLiteral("text/csv"), text.csv.toUtf8());
    data->setHtml(text.html);
    data->setData(QStringLiteral("text/rtf"), text.rtf);
    return data;
}
