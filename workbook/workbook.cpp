#include "workbook/workbook.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

namespace {

std::size_t hashStyle(const CellStyle& style) {
    std::size_t hash = std::hash<double>{}(style.fontSize);
    const auto mix = [&hash](std::size_t value) {
        hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    };
    mix(style.bold);
    mix(style.fill ? *style.fill + 1 : 0);
    mix(style.borders);
    mix(static_cast<std::size_t>(style.horizontal));
    mix(static_cast<std::size_t>(style.vertical));
    mix(style.wrap);
    return hash;
}

struct StyleHash {
    std::size_t operator()(const CellStyle& style) const { return hashStyle(style); }
};

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

const std::vector<Cell> kNoCells;

} // namespace

struct StyleTable::Index {
    std::unordered_map<CellStyle, StyleId, StyleHash> ids;
};

StyleTable::StyleTable() : m_index(std::make_unique<Index>()) {
    Intern(CellStyle{});
}
StyleTable::~StyleTable() = default;

StyleId StyleTable::Intern(const CellStyle& style) {
    const auto [it, added] = m_index->ids.try_emplace(style, static_cast<StyleId>(m_styles.size()));
    if (added)
        m_styles.push_back(style);
    return it->second;
}

bool SameSheetName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

Worksheet::Worksheet(std::string name, StyleTable& styles)
    : m_name(std::move(name)), m_styles(styles) {}

Cell& Worksheet::touch(std::uint32_t row, std::uint32_t column) {
    if (row >= m_rows.size())
        m_rows.resize(std::size_t{row} + 1);
    std::vector<Cell>& cells = m_rows[row];
    if (column >= cells.size()) {
        cells.resize(std::size_t{column} + 1);
        m_columnCount = std::max(m_columnCount, column + 1);
    }
    return cells[column];
}

void Worksheet::SetText(std::uint32_t row, std::uint32_t column, std::string text) {
    Cell& cell = touch(row, column);
    cell.kind = CellKind::Text;
    cell.text = std::move(text);
    cell.number = 0;
}

void Worksheet::SetNumber(std::uint32_t row, std::uint32_t column, double value) {
    Cell& cell = touch(row, column);
    cell.kind = CellKind::Number;
    cell.number = value;
    cell.text.clear();
}

void Worksheet::ClearValue(std::uint32_t row, std::uint32_t column) {
    if (row >= m_rows.size() || column >= m_rows[row].size())
        return;
    Cell& cell = m_rows[row][column];
    cell.kind = CellKind::Empty;
    cell.number = 0;
    cell.text.clear();
}

void Worksheet::SetStyle(const CellRange& range, StyleId style) {
    for (std::uint32_t row = range.firstRow; row <= range.lastRow; ++row) {
        touch(row, range.lastColumn);
        std::vector<Cell>& cells = m_rows[row];
        for (std::uint32_t column = range.firstColumn; column <= range.lastColumn; ++column)
            cells[column].style = style;
    }
}

void Worksheet::ChangeStyle(const CellRange& range, const std::function<void(CellStyle&)>& change) {
    // Most cells of a range share a few styles: derive each new style once.
    std::unordered_map<StyleId, StyleId> derived;
    for (std::uint32_t row = range.firstRow; row <= range.lastRow; ++row) {
        touch(row, range.lastColumn);
        std::vector<Cell>& cells = m_rows[row];
        for (std::uint32_t column = range.firstColumn; column <= range.lastColumn; ++column) {
            Cell& cell = cells[column];
            auto it = derived.find(cell.style);
            if (it == derived.end()) {
                CellStyle style = m_styles.At(cell.style);
                change(style);
                it = derived.emplace(cell.style, m_styles.Intern(style)).first;
            }
            cell.style = it->second;
        }
    }
}

void Worksheet::Merge(const CellRange& range) {
    if (range.lastRow < range.firstRow || range.lastColumn < range.firstColumn)
        return;
    if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn)
        return;
    std::erase_if(m_merges, [&range](const CellRange& merge) { return merge.Overlaps(range); });
    m_merges.push_back(range);
    // The range's cells exist, so a writer meets each covered cell and the tab sizes it.
    touch(range.lastRow, range.lastColumn);
    touch(range.firstRow, range.firstColumn);
}

const CellRange* Worksheet::MergeAt(std::uint32_t row, std::uint32_t column) const {
    for (const CellRange& merge : m_merges)
        if (merge.Contains(row, column))
            return &merge;
    return nullptr;
}

void Worksheet::SetColumnWidth(std::uint32_t column, double points) {
    if (column >= m_columnWidths.size())
        m_columnWidths.resize(std::size_t{column} + 1, 0);
    m_columnWidths[column] = points;
}

void Worksheet::SetRowHeight(std::uint32_t row, double points) {
    if (row >= m_rowHeights.size())
        m_rowHeights.resize(std::size_t{row} + 1, 0);
    m_rowHeights[row] = points;
}

bool Worksheet::HasColumnWidth(std::uint32_t column) const {
    return column < m_columnWidths.size() && m_columnWidths[column] > 0;
}

bool Worksheet::HasRowHeight(std::uint32_t row) const {
    return row < m_rowHeights.size() && m_rowHeights[row] > 0;
}

double Worksheet::ColumnWidth(std::uint32_t column) const {
    return HasColumnWidth(column) ? m_columnWidths[column] : m_defaultColumnWidth;
}

double Worksheet::RowHeight(std::uint32_t row) const {
    return HasRowHeight(row) ? m_rowHeights[row] : m_defaultRowHeight;
}

const std::vector<Cell>& Worksheet::Row(std::uint32_t row) const {
    return row < m_rows.size() ? m_rows[row] : kNoCells;
}

const Cell* Worksheet::CellAt(std::uint32_t row, std::uint32_t column) const {
    if (row >= m_rows.size() || column >= m_rows[row].size())
        return nullptr;
    return &m_rows[row][column];
}

Workbook::Workbook() = default;
Workbook::~Workbook() = default;

Worksheet& Workbook::AddSheet(std::string name) {
    m_sheets.push_back(std::make_unique<Worksheet>(std::move(name), m_styles));
    return *m_sheets.back();
}

int Workbook::SheetIndex(const std::string& name) const {
    for (std::size_t index = 0; index < m_sheets.size(); ++index)
        if (SameSheetName(m_sheets[index]->Name(), name))
            return static_cast<int>(index);
    return -1;
}

Worksheet* Workbook::FindSheet(const std::string& name) {
    const int index = SheetIndex(name);
    return index < 0 ? nullptr : m_sheets[static_cast<std::size_t>(index)].get();
}

const Worksheet* Workbook::FindSheet(const std::string& name) const {
    const int index = SheetIndex(name);
    return index < 0 ? nullptr : m_sheets[static_cast<std::size_t>(index)].get();
}

void Workbook::RemoveAllSheets() {
    m_sheets.clear();
}
