#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The records workbook as every file writer and the Workbook tab read it: sheets of cells with
// their merges, sizes and shared styles. Plain data without Qt.
//
// Conventions used throughout:
// - Rows and columns are counted from 0 (row 0 is a sheet's first row, column 0 is column A).
// - Sizes (column widths, row heights, font sizes) are in points, 1/72 inch. A writer converts
//   them to its format's own unit.
// - Colours are 0xRRGGBB.
// - Texts are UTF-8; a line break inside a text is "\n" (the sheet builders turn "\r\n" into it).

/// The thin black lines around one cell, as a set of sides.
enum BorderSide : std::uint8_t {
    kBorderNone = 0,
    kBorderLeft = 1,
    kBorderTop = 2,
    kBorderRight = 4,
    kBorderBottom = 8,
    kBorderAll = kBorderLeft | kBorderTop | kBorderRight | kBorderBottom,
};

enum class HorizontalAlignment : std::uint8_t { General, Left, Center, Right };
enum class VerticalAlignment : std::uint8_t { Bottom, Center, Top };

/// How one cell looks. Cells do not hold a style of their own: they hold a `StyleId` into their
/// workbook's style table, where equal styles are stored once, so a writer can emit one format
/// record per table entry and refer to it by the same index.
struct CellStyle {
    bool bold = false;
    /// Font size in points; 0 means the workbook's default font size.
    double fontSize = 0;
    /// Background fill (solid), or none.
    std::optional<std::uint32_t> fill;
    /// Sides with a thin black line (`BorderSide` bits).
    std::uint8_t borders = kBorderNone;
    HorizontalAlignment horizontal = HorizontalAlignment::General;
    VerticalAlignment vertical = VerticalAlignment::Bottom;
    /// Text wrapped inside the cell (and at its "\n" line breaks).
    bool wrap = false;

    bool operator==(const CellStyle&) const = default;
};

/// Index into `Workbook::Styles()`. 0 is always the default style `CellStyle{}`.
using StyleId = std::uint32_t;
constexpr StyleId kDefaultStyle = 0;

/// The shared, append-only table of a workbook's cell styles. Ids stay valid for the
/// workbook's life; equal styles get the same id.
class StyleTable {
public:
    StyleTable();
    ~StyleTable();
    StyleTable(const StyleTable&) = delete;
    StyleTable& operator=(const StyleTable&) = delete;

    /// The id of an equal style, adding it when it is new.
    StyleId Intern(const CellStyle& style);
    const CellStyle& At(StyleId id) const { return m_styles[id]; }
    std::size_t Count() const { return m_styles.size(); }
    const std::vector<CellStyle>& All() const { return m_styles; }

private:
    struct Index;
    std::vector<CellStyle> m_styles;
    std::unique_ptr<Index> m_index;
};

enum class CellKind : std::uint8_t { Empty, Text, Number };

/// One cell: a value (none, a text or a number) and a style. An empty cell with a style other
/// than the default is still a cell to write (a bordered or filled blank).
struct Cell {
    CellKind kind = CellKind::Empty;
    StyleId style = kDefaultStyle;
    double number = 0;
    std::string text;

    bool IsBlank() const { return kind == CellKind::Empty && style == kDefaultStyle; }
};

/// A rectangle of cells, every bound inclusive and counted from 0.
struct CellRange {
    std::uint32_t firstRow = 0;
    std::uint32_t firstColumn = 0;
    std::uint32_t lastRow = 0;
    std::uint32_t lastColumn = 0;

    bool Contains(std::uint32_t row, std::uint32_t column) const {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool Overlaps(const CellRange& other) const {
        return firstRow <= other.lastRow && other.firstRow <= lastRow &&
               firstColumn <= other.lastColumn && other.firstColumn <= lastColumn;
    }
    bool operator==(const CellRange&) const = default;
};

/// One sheet of a workbook. Cells are stored row by row; each row is dense from column 0 to
/// its last cell that was touched, so a writer walks `Row(r)` and skips `IsBlank()` cells.
class Worksheet {
public:
    Worksheet(std::string name, StyleTable& styles);

    const std::string& Name() const { return m_name; }

    // Values. Writing a value keeps the cell's style.
    void SetText(std::uint32_t row, std::uint32_t column, std::string text);
    void SetNumber(std::uint32_t row, std::uint32_t column, double value);
    /// Empties the value, keeps the style.
    void ClearValue(std::uint32_t row, std::uint32_t column);

    // Styles. `SetStyle` puts one shared style on every cell of the range; `ChangeStyle` edits
    // each cell's own style (for instance adds bold) and shares the results.
    void SetStyle(const CellRange& range, StyleId style);
    void ChangeStyle(const CellRange& range, const std::function<void(CellStyle&)>& change);
    StyleTable& Styles() { return m_styles; }
    const StyleTable& Styles() const { return m_styles; }

    /// Joins the range into one cell whose value and look are those of its top-left cell.
    /// A merge that overlaps earlier ones replaces them (the later drawing wins), so a sheet's
    /// merges never overlap; a single-cell range is not a merge and is ignored.
    void Merge(const CellRange& range);
    /// The merges in the order they were made, none overlapping another.
    const std::vector<CellRange>& Merges() const { return m_merges; }
    /// The merge that covers the cell, if any.
    const CellRange* MergeAt(std::uint32_t row, std::uint32_t column) const;

    // Sizes in points. A column or row without its own size has the sheet's default.
    void SetColumnWidth(std::uint32_t column, double points);
    void SetRowHeight(std::uint32_t row, double points);
    double ColumnWidth(std::uint32_t column) const;
    double RowHeight(std::uint32_t row) const;
    bool HasColumnWidth(std::uint32_t column) const;
    bool HasRowHeight(std::uint32_t row) const;
    /// Columns (or rows) below this bound may have their own size; every one above has the
    /// default.
    std::uint32_t SizedColumnCount() const {
        return static_cast<std::uint32_t>(m_columnWidths.size());
    }
    std::uint32_t SizedRowCount() const { return static_cast<std::uint32_t>(m_rowHeights.size()); }

    /// 48 points (a spreadsheet's usual 8.43 characters of Arial 10) until set.
    double DefaultColumnWidth() const { return m_defaultColumnWidth; }
    void SetDefaultColumnWidth(double points) { m_defaultColumnWidth = points; }
    /// 12.75 points (Arial 10's usual row) until set.
    double DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(double points) { m_defaultRowHeight = points; }

    /// Whether the spreadsheet program draws its grid lines (on until switched off).
    bool ShowGridLines() const { return m_showGridLines; }
    void SetShowGridLines(bool show) { m_showGridLines = show; }

    /// One more than the last row that holds a cell (0 for an empty sheet).
    std::uint32_t RowCount() const { return static_cast<std::uint32_t>(m_rows.size()); }
    /// One more than the last column of any row that holds a cell.
    std::uint32_t ColumnCount() const { return m_columnCount; }
    /// The cells of a row, from column 0; empty for a row beyond `RowCount()`.
    const std::vector<Cell>& Row(std::uint32_t row) const;
    /// The cell, or null when it was never touched.
    const Cell* CellAt(std::uint32_t row, std::uint32_t column) const;

private:
    Cell& touch(std::uint32_t row, std::uint32_t column);

    std::string m_name;
    StyleTable& m_styles;
    std::vector<std::vector<Cell>> m_rows;
    std::uint32_t m_columnCount = 0;
    std::vector<CellRange> m_merges;
    std::vector<double> m_columnWidths; // 0: the default
    std::vector<double> m_rowHeights;   // 0: the default
    double m_defaultColumnWidth = 48;
    double m_defaultRowHeight = 12.75;
    bool m_showGridLines = true;
};

/// A workbook: its sheets in order and the style table they share.
class Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    /// The default font every style's text is drawn in: Arial 10 points.
    const std::string& DefaultFontName() const { return m_defaultFontName; }
    double DefaultFontSize() const { return m_defaultFontSize; }

    /// Appends a sheet. Sheet names are not checked here: callers look for a clash with
    /// `FindSheet` first, as the sheet builders do.
    Worksheet& AddSheet(std::string name);
    /// The sheet whose name equals `name` without regard to ASCII letter case, or null.
    Worksheet* FindSheet(const std::string& name);
    const Worksheet* FindSheet(const std::string& name) const;
    /// The sheet's position, or -1.
    int SheetIndex(const std::string& name) const;

    std::size_t SheetCount() const { return m_sheets.size(); }
    Worksheet& Sheet(std::size_t index) { return *m_sheets[index]; }
    const Worksheet& Sheet(std::size_t index) const { return *m_sheets[index]; }
    /// Removes every sheet; the style table stays.
    void RemoveAllSheets();

    StyleTable& Styles() { return m_styles; }
    const StyleTable& Styles() const { return m_styles; }

private:
    std::string m_defaultFontName = "Arial";
    double m_defaultFontSize = 10;
    StyleTable m_styles;
    std::vector<std::unique_ptr<Worksheet>> m_sheets;
};

/// True when the two names are equal without regard to ASCII letter case.
bool SameSheetName(const std::string& a, const std::string& b);
