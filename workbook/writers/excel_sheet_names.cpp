/*
 * Builds the names in sheet order, so entry i belongs to sheet i. A name is narrowed if asked,
 * cleaned, cut to length, then numbered until no earlier entry matches, so the first sheet with a
 * given name keeps it without a number.
 */
#include "workbook/writers/excel_sheet_names.h"

#include "workbook/workbook.h"
#include "workbook/writers/text_encoding.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::size_t kMaxUnits = 31;

bool continuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// UTF-16 units of one UTF-8 sequence starting with `lead`.
std::size_t unitsOf(char lead) {
    // Lead bytes F0 to F7 start four-byte sequences, which need a surrogate pair in UTF-16.
    return (static_cast<unsigned char>(lead) & 0xF8) == 0xF0 ? 2 : 1;
}

// The longest prefix of at most `maxUnits` UTF-16 units, cut between characters.
std::string prefixOfUnits(const std::string& text, std::size_t maxUnits) {
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t next = units + unitsOf(text[pos]);
        if (next > maxUnits)
            break;
        units = next;
        ++pos;
        while (pos < text.size() && continuationByte(text[pos]))
            ++pos;
    }
    return text.substr(0, pos);
}

std::size_t unitCount(const std::string& text) {
    std::size_t units = 0;
    for (const char c : text)
        if (!continuationByte(c))
            units += unitsOf(c);
    return units;
}

std::string acceptable(std::string name) {
    for (char& c : name)
        if (std::string_view(":\\/?*[]").find(c) != std::string_view::npos)
            c = '_';
    // Cutting comes before the apostrophes are trimmed, because the cut can leave an apostrophe as
    // the last character.
    name = prefixOfUnits(name, kMaxUnits);
    while (!name.empty() && name.front() == '\'')
        name.erase(0, 1);
    while (!name.empty() && name.back() == '\'')
        name.pop_back();
    return name.empty() ? std::string("Sheet") : name;
}

bool taken(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& other) { return SameSheetName(other, name); });
}

} // namespace

std::vector<std::string> ExcelSheetNames(const Workbook& workbook, bool windows1252) {
    std::vector<std::string> names;
    names.reserve(workbook.SheetCount());
    for (std::size_t i = 0; i < workbook.SheetCount(); ++i) {
        const std::string& given = workbook.Sheet(i).Name();
        const std::string base =
            acceptable(windows1252 ? Windows1252ToUtf8(Utf8ToWindows1252(given)) : given);
        std::string name = base;
        for (int number = 2; taken(names, name); ++number) {
            const std::string suffix = " (" + std::to_string(number) + ")";
            // Works from the base again, so suffixes never pile up. For " (2)", 4 units long, the
            // base is cut to 27 so that the whole stays within 31.
            name = prefixOfUnits(base, kMaxUnits - unitCount(suffix)) + suffix;
        }
        names.push_back(std::move(name));
    }
    return names;
}
