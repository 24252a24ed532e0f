#pragma once

#include "model/cell_text.h"
#include "model/time_log.h"
#include "ui/grid/theme.h"

#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A grid is described by its column table: what each column shows, how it sorts and how it
// is coloured. The column's index is its identity (Qt's logical section): sort keys, colours
// and stored layouts refer to it, never to where the user dragged the column.
//
//   GridColumns<TOrmPort> c;
//   c.add(0, u"Fiber No"_s).centred().integer([](const TOrmPort& p) { return p.PortNo; })
//       .band(ThemeRole::Grey);
//   c.add(3, u"Rack"_s).text([](const TOrmPort& p) { return p.Rack; }).band(ThemeRole::Green);

enum class GridSortKind {
    None,      // compares equal
    Integer,   // signed 64-bit
    Number,    // floating point
    Text,      // byte-wise, case-sensitive, a proper prefix first
    TimeStamp, // the date text, with a stamp below 1 as the zero date
    Custom,    // the column's own ascending comparison (-1, 0, 1)
};

template <class T> struct GridColumn {
    int Index = 0;
    QString Title;
    int Width = 0; // pixels at the table font (model/cell_width.h); 0 keeps the header's default
    bool TakesRemainingWidth = false;
    // The widest text a cell shows, kept whole at any font; digits stand for the widest digit.
    std::string FitText;
    bool CentreCaption = false;
    Qt::Alignment CellAlignment = Qt::AlignLeft | Qt::AlignVCenter;

    std::function<std::string(const T&)> Text; // cell text; null shows an empty cell

    GridSortKind SortKind = GridSortKind::None;
    std::function<std::int64_t(const T&)> IntegerKey;
    std::function<double(const T&)> NumberKey;
    std::function<std::string(const T&)> TextKey; // null: the cell text
    std::function<TTimeLog(const T&)> StampKey;
    std::function<int(const T&, const T&)> CustomCompare;

    // Cell background for rows that are not selected: a per-row colour wins over a role.
    std::optional<ThemeRole> BandRole;
    std::function<QColor(const T&)> BandColour;

    // What shows on hover (empty: no tooltip) and the icon left of the text (null: none).
    // Both are asked only when Qt asks, so they may build their text.
    std::function<std::string(const T&)> Hint;
    std::function<QIcon(const T&)> Icon;

    GridColumn& width(int pixels) {
        Width = pixels;
        return *this;
    }
    /// The column fills what the other visible columns leave of the grid's width, so the grid
    /// never scrolls sideways while the others fit; `width` is then its width in a layout.
    GridColumn& takesRemainingWidth() {
        TakesRemainingWidth = true;
        return *this;
    }
    /// The column is never narrower than this text needs (digits: the font's widest digit).
    GridColumn& fits(std::string sample) {
        FitText = std::move(sample);
        return *this;
    }
    GridColumn& centred() {
        CentreCaption = true;
        return *this;
    }

    /// Cell text only; the sort stays as it is.
    GridColumn& cell(std::function<std::string(const T&)> f) {
        Text = std::move(f);
        return *this;
    }
    /// Cell text, sorted as text.
    GridColumn& text(std::function<std::string(const T&)> f) {
        Text = std::move(f);
        return sortText();
    }
    /// Decimal cell text, sorted as an integer.
    GridColumn& integer(std::function<std::int64_t(const T&)> f) {
        Text = [f](const T& r) { return formatInteger(f(r)); };
        return sortInteger(std::move(f));
    }
    /// Shortest cell text (up to 15 significant digits), sorted as a number.
    GridColumn& number(std::function<double(const T&)> f) {
        Text = [f](const T& r) { return formatDistance(f(r)); };
        return sortNumber(std::move(f));
    }
    /// Time-stamp cell text (blank below 1), sorted by its date text; a date and time shows whole.
    GridColumn& stamp(std::function<TTimeLog(const T&)> f) {
        Text = [f](const T& r) { return formatTimeStamp(f(r)); };
        fits(formatTimeStamp(packTimeLog({2000, 10, 20, 20, 20, 20})));
        return sortStamp(std::move(f));
    }

    GridColumn& sortInteger(std::function<std::int64_t(const T&)> f) {
        SortKind = GridSortKind::Integer;
        IntegerKey = std::move(f);
        return *this;
    }
    GridColumn& sortNumber(std::function<double(const T&)> f) {
        SortKind = GridSortKind::Number;
        NumberKey = std::move(f);
        return *this;
    }
    /// Sorts by `f`'s text, or by the cell text when `f` is null.
    GridColumn& sortText(std::function<std::string(const T&)> f = {}) {
        SortKind = GridSortKind::Text;
        TextKey = std::move(f);
        return *this;
    }
    GridColumn& sortStamp(std::function<TTimeLog(const T&)> f) {
        SortKind = GridSortKind::TimeStamp;
        StampKey = std::move(f);
        return *this;
    }
    /// `f(a, b)` is the ascending comparison: -1, 0 or 1.
    GridColumn& sortCustom(std::function<int(const T&, const T&)> f) {
        SortKind = GridSortKind::Custom;
        CustomCompare = std::move(f);
        return *this;
    }

    GridColumn& band(ThemeRole role) {
        BandRole = role;
        return *this;
    }
    GridColumn& band(std::function<QColor(const T&)> f) {
        BandColour = std::move(f);
        return *this;
    }

    /// The cell's tooltip; an empty text shows none.
    GridColumn& hint(std::function<std::string(const T&)> f) {
        Hint = std::move(f);
        return *this;
    }
    /// The cell's icon; a null icon shows none.
    GridColumn& icon(std::function<QIcon(const T&)> f) {
        Icon = std::move(f);
        return *this;
    }
};

/// What a cell of `column` shows for `record` in `role`: the text, tooltip, icon, band
/// colour and alignment. Shared by the flat and the tree grid models. A cell shows one line
/// (the grid's delegate cuts the text); a text of several lines is whole in its tooltip
/// unless the column has a hint of its own.
template <class T> QVariant gridCellData(const GridColumn<T>& column, const T& record, int role) {
    auto utf8 = [](const std::string& text) {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    };
    switch (role) {
    case Qt::DisplayRole:
        return column.Text ? utf8(column.Text(record)) : QString();
    case Qt::ToolTipRole:
        if (column.Hint)
            if (const std::string hint = column.Hint(record); !hint.empty())
                return utf8(hint);
        if (column.Text)
            if (const std::string text = column.Text(record); isMultiLine(text))
                return utf8(text);
        return {};
    case Qt::DecorationRole:
        if (column.Icon)
            if (QIcon icon = column.Icon(record); !icon.isNull())
                return icon;
        return {};
    case Qt::BackgroundRole:
        // A band that gives no valid colour leaves the row to the grid's own colours (a brush
        // of an invalid colour paints black).
        if (column.BandColour) {
            const QColor band = column.BandColour(record);
            return band.isValid() ? QVariant(QBrush(band)) : QVariant();
        }
        if (column.BandRole)
            return QBrush(themeColour(*column.BandRole));
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.CellAlignment);
    default:
        return {};
    }
}

/// A grid's column table, in index order.
template <class T> class GridColumns {
public:
    /// Adds the column with this index; indexes are added in order 0, 1, 2, ...
    GridColumn<T>& add(int index, QString title) {
        Q_ASSERT(index == static_cast<int>(m_columns.size()));
        GridColumn<T>& column = m_columns.emplace_back();
        column.Index = index;
        column.Title = std::move(title);
        return column;
    }
    /// Gives every column the same per-row colour (grids coloured by row, not by column).
    void setRowBand(const std::function<QColor(const T&)>& f) {
        for (GridColumn<T>& column : m_columns)
            column.BandColour = f;
    }

    int count() const { return static_cast<int>(m_columns.size()); }
    const GridColumn<T>& operator[](int i) const { return m_columns[static_cast<std::size_t>(i)]; }
    GridColumn<T>& operator[](int i) { return m_columns[static_cast<std::size_t>(i)]; }
    auto begin() const { return m_columns.begin(); }
    auto end() const { return m_columns.end(); }

private:
    std::vector<GridColumn<T>> m_columns;
};
