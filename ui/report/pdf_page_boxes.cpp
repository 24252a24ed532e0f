#include "ui/report/pdf_page_boxes.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

constexpr std::string_view kBoxStart = "/MediaBox [0 0 ";
constexpr std::size_t kXrefEntryLength = 20;

struct Edit {
    std::size_t at = 0;     // where the replaced text starts in the original
    std::size_t length = 0; // the replaced text's length
    std::string text;
};

std::optional<double> numberAt(const std::string& text, std::size_t& at) {
    while (at < text.size() && text[at] == ' ')
        ++at;
    double value = 0;
    const auto result = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (result.ec != std::errc{})
        return std::nullopt;
    at = static_cast<std::size_t>(result.ptr - text.data());
    return value;
}

std::string formatNumber(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    return buffer;
}

// Where what stood at an offset of the original stands after the edits: the edits are in
// text order, so the shift is a prefix sum found by binary search.
class OffsetShift {
public:
    explicit OffsetShift(const std::vector<Edit>& edits) {
        std::ptrdiff_t delta = 0;
        for (const Edit& edit : edits) {
            delta += static_cast<std::ptrdiff_t>(edit.text.size()) -
                     static_cast<std::ptrdiff_t>(edit.length);
            m_positions.push_back(edit.at);
            m_deltas.push_back(delta);
        }
    }
    std::size_t operator()(std::size_t offset) const {
        const auto after = std::lower_bound(m_positions.begin(), m_positions.end(), offset);
        if (after == m_positions.begin())
            return offset;
        return static_cast<std::size_t>(
            static_cast<std::ptrdiff_t>(offset) +
            m_deltas[static_cast<std::size_t>(after - m_positions.begin()) - 1]);
    }

private:
    std::vector<std::size_t> m_positions;
    std::vector<std::ptrdiff_t> m_deltas;
};

bool boxEdits(const std::string& pdf, const std::vector<PdfPageSize>& sizes,
              std::vector<Edit>& edits) {
    std::size_t from = 0;
    for (const PdfPageSize& size : sizes) {
        const std::size_t box = pdf.find(kBoxStart, from);
        if (box == std::string::npos)
            return false;
        std::size_t at = box + kBoxStart.size();
        const auto roundedWidth = numberAt(pdf, at);
        const auto roundedHeight = numberAt(pdf, at);
        if (!roundedWidth || !roundedHeight || at >= pdf.size() || pdf[at] != ']')
            return false;
        // The drawing hangs from the top edge, so the top stays and the bottom moves.
        const std::size_t numbers = box + std::string_view("/MediaBox [").size();
        edits.push_back({numbers, at - numbers,
                         "0 " + formatNumber(*roundedHeight - size.heightPt) + " " +
                             formatNumber(size.widthPt) + " " + formatNumber(*roundedHeight)});
        from = at;
    }
    return pdf.find(kBoxStart, from) == std::string::npos;
}

// Adds the edits of the xref entries and the startxref offset.
bool xrefEdits(const std::string& pdf, std::vector<Edit>& edits) {
    const std::size_t startxref = pdf.rfind("startxref");
    if (startxref == std::string::npos)
        return false;
    std::size_t at = startxref + std::string_view("startxref").size();
    while (at < pdf.size() && (pdf[at] == '\n' || pdf[at] == '\r' || pdf[at] == ' '))
        ++at;
    const auto xrefOffset = numberAt(pdf, at);
    if (!xrefOffset || *xrefOffset < 0 || *xrefOffset >= static_cast<double>(pdf.size()))
        return false;
    const auto xref = static_cast<std::size_t>(*xrefOffset);
    if (pdf.compare(xref, 4, "xref") != 0)
        return false;

    const OffsetShift shifted(edits);
    std::vector<Edit> tableEdits;
    std::size_t line = pdf.find('\n', xref) + 1;
    std::size_t cursor = line;
    const auto first = numberAt(pdf, cursor);
    const auto count = numberAt(pdf, cursor);
    if (!first || !count || *count < 0)
        return false;
    line = pdf.find('\n', cursor);
    if (line == std::string::npos)
        return false;
    ++line;
    const auto entries = static_cast<std::size_t>(*count);
    if (line + entries * kXrefEntryLength > pdf.size())
        return false;
    for (std::size_t entry = 0; entry < entries; ++entry, line += kXrefEntryLength) {
        if (pdf[line + 17] != 'n')
            continue;
        const std::size_t offset = std::strtoull(pdf.substr(line, 10).c_str(), nullptr, 10);
        char digits[16];
        std::snprintf(digits, sizeof digits, "%010zu", shifted(offset));
        tableEdits.push_back({line, 10, digits});
    }
    tableEdits.push_back({startxref + std::string_view("startxref").size(),
                          at - startxref - std::string_view("startxref").size(),
                          "\n" + std::to_string(shifted(xref))});
    edits.insert(edits.end(), tableEdits.begin(), tableEdits.end());
    return true;
}

} // namespace

bool SetExactPageBoxes(std::string& pdf, const std::vector<PdfPageSize>& sizes) {
    std::vector<Edit> edits;
    if (!boxEdits(pdf, sizes, edits) || !xrefEdits(pdf, edits))
        return false;
    // Every edit lies after the one before it: boxes in page order, then the table.
    std::string result;
    result.reserve(pdf.size() + edits.size() * 8);
    std::size_t copied = 0;
    for (const Edit& edit : edits) {
        if (edit.at < copied)
            return false;
        result.append(pdf, copied, edit.at - copied);
        result += edit.text;
        copied = edit.at + edit.length;
    }
    result.append(pdf, copied, std::string::npos);
    pdf = std::move(result);
    return true;
}
