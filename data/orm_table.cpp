#include "data/orm_table.h"

#include "model/json_text.h"

#include <charconv>
#include <cstdlib>

namespace {

const OrmCell* cellAt(const TOrmTable::Impl& table, int row, int column) {
    if (row < 0 || column < 0 || column >= table.columns)
        return nullptr;
    const auto index = static_cast<std::size_t>(row) * static_cast<std::size_t>(table.columns) +
                       static_cast<std::size_t>(column);
    return index < table.cells.size() ? &table.cells[index] : nullptr;
}

// A text cell read as a number takes its leading number, as SQLite would.
std::int64_t textAsInt64(const std::string& text) {
    const char* begin = text.c_str();
    while (*begin == ' ')
        ++begin;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(begin, text.c_str() + text.size(), value);
    if (ec == std::errc{} && *end != '.' && *end != 'e' && *end != 'E')
        return value;
    const double number = std::strtod(begin, nullptr);
    return number >= -9.2e18 && number <= 9.2e18 ? static_cast<std::int64_t>(number) : 0;
}

std::int64_t floatAsInt64(double number) {
    return number >= -9.2e18 && number <= 9.2e18 ? static_cast<std::int64_t>(number) : 0;
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

TOrmTable::TOrmTable(std::shared_ptr<const Impl> impl) : m_impl(std::move(impl)) {}

int TOrmTable::RowCount() const {
    if (!m_impl || m_impl->columns == 0)
        return 0;
    return static_cast<int>(m_impl->cells.size() / static_cast<std::size_t>(m_impl->columns)) - 1;
}

int TOrmTable::FieldCount() const {
    return m_impl ? m_impl->columns : 0;
}

std::int64_t TOrmTable::GetAsInt64(int row, int column) const {
    const OrmCell* cell = m_impl ? cellAt(*m_impl, row, column) : nullptr;
    if (!cell)
        return 0;
    switch (cell->kind) {
    case OrmCell::Integer:
        return cell->integer;
    case OrmCell::Float:
        return floatAsInt64(cell->number);
    case OrmCell::Text:
        return textAsInt64(cell->text);
    default:
        return 0;
    }
}

int TOrmTable::GetAsInteger(int row, int column) const {
    return static_cast<int>(GetAsInt64(row, column));
}

double TOrmTable::GetAsFloat(int row, int column) const {
    const OrmCell* cell = m_impl ? cellAt(*m_impl, row, column) : nullptr;
    if (!cell)
        return 0;
    switch (cell->kind) {
    case OrmCell::Integer:
        return static_cast<double>(cell->integer);
    case OrmCell::Float:
        return cell->number;
    case OrmCell::Text:
        return std::strtod(cell->text.c_str(), nullptr);
    default:
        return 0;
    }
}

std::string TOrmTable::GetU(int row, int column) const {
    const OrmCell* cell = m_impl ? cellAt(*m_impl, row, column) : nullptr;
    if (!cell)
        return {};
    std::string text;
    switch (cell->kind) {
    case OrmCell::Integer:
        appendJsonInt(text, cell->integer);
        break;
    case OrmCell::Float: {
        appendJsonDouble(text, cell->number);
        if (text.ends_with(".0"))
            text.resize(text.size() - 2);
        break;
    }
    case OrmCell::Text:
        text = cell->text;
        break;
    default:
        break;
    }
    return text;
}

int TOrmTable::FieldIndex(std::string_view name) const {
    if (!m_impl)
        return -1;
    for (int column = 0; column < m_impl->columns; ++column)
        if (sameNameIgnoringCase(m_impl->cells[static_cast<std::size_t>(column)].text, name))
            return column;
    return -1;
}
