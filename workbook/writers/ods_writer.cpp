/*
 * Writes a workbook as an OpenDocument spreadsheet: the XML parts are built in memory as strings,
 * then packed with libzip into the temporary file that WriteFileReplacing supplies. ContentBuilder
 * walks the sheets, trades widths and heights for style names through two SizeStyles objects, and
 * puts the collected style definitions ahead of the tables. The parts refer to one another by
 * name: cell styles to the Default style in styles.xml, grid settings to the table names, and the
 * manifest to the part names, so these must change together.
 */
#include "workbook/writers/ods_writer.h"

#include "workbook/merge_index.h"
#include "workbook/replace_file.h"
#include "workbook/workbook.h"
#include "workbook/writers/excel_sheet_names.h"
#include "workbook/writers/text_encoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <vector>
#include <zip.h>

namespace {

// Goes into the archive twice, as the mimetype entry and as the media type of the manifest's root
// entry, and the two must agree.
constexpr std::string_view kMimeType = "application/vnd.oasis.opendocument.spreadsheet";

constexpr std::string_view kNamespaces =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
    " office:version=\"1.2\"";

// Lengths in points with up to three decimals, the way the parts state every size.
std::string points(double value) {
    char text[32];
    // Rounding to thousandths comes first, so 12.75049 gives "12.75pt" and 15.0001 gives "15pt".
    const auto [end, ec] = std::to_chars(text, text + sizeof text, std::round(value * 1000) / 1000,
                                         std::chars_format::fixed);
    std::string out(text, ec == std::errc() ? end : text);
    // Zeros are stripped only behind a decimal point; otherwise 100 would shrink to 1.
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0')
            out.pop_back();
        if (out.back() == '.')
            out.pop_back();
    }
    return out + "pt";
}

std::string shortestNumber(double value) {
    char text[32];
    // Without a precision, to_chars gives the shortest digits that read back as the same double,
    // whatever the locale: 0.1 stays "0.1". The longest such text is 24 characters, so the buffer
    // is large enough.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, ec == std::errc() ? end : text);
}

std::string colour(std::uint32_t rgb) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out = "#";
    // Takes four bits at a time from bit 23 down, so 0xFF8000 gives "#ff8000" and leading zeros
    // are kept; bits above 23 are ignored.
    for (int shift = 20; shift >= 0; shift -= 4)
        out += kDigits[(rgb >> shift) & 0xF];
    return out;
}

// Appends text as XML character data (or an attribute value), leaving out the characters XML
// cannot hold.
void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // The cast keeps UTF-8 bytes from 0x80 up, which would compare as negative where char
            // is signed. Other control characters are dropped, since XML 1.0 has no way to write
            // them, not even as references.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                out += c;
        }
    }
}

// One line of a cell's text as a paragraph: runs of spaces, tabs kept as the format asks.
void appendParagraph(std::string& out, std::string_view line) {
    out += "<text:p>";
    std::size_t pos = 0;
    while (pos < line.size()) {
        const char c = line[pos];
        // A raw tab would be folded like a space, so it becomes an element of its own.
        if (c == '\t') {
            out += "<text:tab/>";
            ++pos;
            continue;
        }
        if (c == ' ') {
            std::size_t end = pos;
            while (end < line.size() && line[end] == ' ')
                ++end;
            // One space between words stays a space; a leading, trailing or repeated one is
            // counted, since XML readers fold white space.
            const bool single = end - pos == 1 && pos > 0 && end < line.size();
            if (single)
                out += ' ';
            else
                out += "<text:s text:c=\"" + std::to_string(end - pos) + "\"/>";
            pos = end;
            continue;
        }
        // Takes the longest stretch without spaces or tabs in one piece. At least one character is
        // consumed here, so the outer loop always moves on.
        std::size_t end = pos;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        appendEscaped(out, line.substr(pos, end - pos));
        pos = end;
    }
    out += "</text:p>";
}

void appendText(std::string& out, const std::string& utf8) {
    // Only text that is not valid UTF-8 takes the round trip through UTF-16; valid text is copied
    // unchanged. The views below point into this local copy, which lives until the last paragraph
    // is appended.
    const std::string text = IsValidUtf8(utf8) ? utf8 : Utf16ToUtf8(Utf8ToUtf16(utf8));
    std::size_t start = 0;
    for (;;) {
        // A final line break yields one more, empty paragraph: "a\r\nb\n" gives "a", "b" and "".
        // Empty text gives a single empty paragraph.
        std::size_t end = text.find('\n', start);
        std::string_view line(text.data() + start,
                              (end == std::string::npos ? text.size() : end) - start);
        // Removes the first half of a CRLF pair, as only the line feed ended the line.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        appendParagraph(out, line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

// Builds one named cell style on top of Default; what the style does not set is left out and so
// inherited. The cell, paragraph and text properties are written in the order the format's schema
// lists them.
std::string cellStyleXml(const CellStyle& style, const std::string& name) {
    std::string out = "<style:style style:name=\"" + name +
                      "\" style:family=\"table-cell\" style:parent-style-name=\"Default\">";
    out += "<style:table-cell-properties";
    if (style.fill)
        out += " fo:background-color=\"" + colour(*style.fill & 0xFFFFFF) + "\"";
    // Borders are a bit mask, so sides are tested separately: left and top set gives two
    // attributes and nothing for the others.
    for (const auto& [side, bit] : {std::pair{"left", kBorderLeft},
                                    {"top", kBorderTop},
                                    {"right", kBorderRight},
                                    {"bottom", kBorderBottom}})
        if ((style.borders & bit) != 0)
            out += std::string(" fo:border-") + side + "=\"0.75pt solid #000000\"";
    if (style.wrap)
        out += " fo:wrap-option=\"wrap\"";
    if (style.vertical == VerticalAlignment::Top)
        out += " style:vertical-align=\"top\"";
    else if (style.vertical == VerticalAlignment::Center)
        out += " style:vertical-align=\"middle\"";
    // Tells readers to take the alignment from the paragraph properties below. Without it the
    // alignment follows the value's type, with numbers to the right and text to the left.
    if (style.horizontal != HorizontalAlignment::General)
        out += " style:text-align-source=\"fix\"";
    out += "/>";
    if (style.horizontal != HorizontalAlignment::General) {
        // Start and end stand for left and right here; an alignment other than Left or Center ends
        // up as "end".
        const char* align = style.horizontal == HorizontalAlignment::Left     ? "start"
                            : style.horizontal == HorizontalAlignment::Center ? "center"
                                                                              : "end";
        out += std::string("<style:paragraph-properties fo:text-align=\"") + align + "\"/>";
    }
    // A font size of zero or less counts as not set. Weight and size are repeated in the asian and
    // complex variants because the format keeps separate settings for those scripts.
    if (style.bold || style.fontSize > 0) {
        out += "<style:text-properties";
        if (style.bold)
            out += " fo:font-weight=\"bold\" style:font-weight-asian=\"bold\" "
                   "style:font-weight-complex=\"bold\"";
        if (style.fontSize > 0) {
            const std::string size = points(style.fontSize);
            out += " fo:font-size=\"" + size + "\" style:font-size-asian=\"" + size +
                   "\" style:font-size-complex=\"" + size + "\"";
        }
        out += "/>";
    }
    return out + "</style:style>";
}

// Used both where Build defines the cell styles and where cells refer to them, so the two cannot
// drift apart. Id 3 gives "ce3".
std::string styleName(StyleId id) {
    return "ce" + std::to_string(id);
}

// Column and row styles, one per distinct size.
class SizeStyles {
public:
    // The prefix begins the generated style names, the family also forms the name of the
    // properties element, and the property is the attribute that holds the size.
    SizeStyles(const char* prefix, const char* family, const char* property)
        : m_prefix(prefix), m_family(family), m_property(property) {}

    // Returns the style name for a size, defining the style on first use. The key is the rounded
    // text, so 15 and 15.0001 share one style. The reference stays valid through later calls,
    // because a std::map does not move its entries; callers hold one while asking for the next
    // name.
    const std::string& NameFor(double pointsValue) {
        const std::string size = points(pointsValue);
        auto found = m_names.find(size);
        if (found == m_names.end()) {
            // The count is read before the insertion, so numbering starts at 1: "co1", then "co2".
            found = m_names.emplace(size, m_prefix + std::to_string(m_names.size() + 1)).first;
            m_xml += "<style:style style:name=\"" + found->second + "\" style:family=\"" +
                     m_family + "\">";
            m_xml += "<style:" + m_family + "-properties style:" + m_property + "=\"" + size + "\"";
            // Keeps the stated height; otherwise a program may fit the row to its contents on
            // loading.
            if (m_family == "table-row")
                m_xml += " style:use-optimal-row-height=\"false\"";
            m_xml += "/></style:style>";
        }
        return found->second;
    }
    // Holds only the sizes asked for so far, so it is to be read after the last NameFor call.
    const std::string& Xml() const { return m_xml; }

private:
    std::string m_prefix;
    std::string m_family;
    std::string m_property;
    // From the size text, such as "15pt", to the style name.
    std::map<std::string, std::string> m_names;
    std::string m_xml;
};

// Produces content.xml. The sheet, row and value methods append to m_tables while the two
// SizeStyles gather definitions on the side, and Build joins both. One object serves for one
// Build, as nothing is cleared between calls.
class ContentBuilder {
public:
    explicit ContentBuilder(const Workbook& workbook)
        : m_workbook(workbook), m_columns("co", "table-column", "column-width"),
          m_rows("ro", "table-row", "row-height") {}

    std::string Build() {
        const std::vector<std::string> names = ExcelSheetNames(m_workbook);
        // The tables come first even though they stand last in the part: writing them is what
        // registers the column and row sizes whose styles are output below.
        for (std::size_t i = 0; i < m_workbook.SheetCount(); ++i)
            sheet(m_workbook.Sheet(i), names[i]);

        std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content";
        out += kNamespaces;
        out += "><office:font-face-decls>" + fontFace(m_workbook) + "</office:font-face-decls>";
        out += "<office:automatic-styles>";
        out += "<style:style style:name=\"ta1\" style:family=\"table\"><style:table-properties "
               "table:display=\"true\"/></style:style>";
        out += m_columns.Xml();
        out += m_rows.Xml();
        // Defines the workbook's styles from id 1 up, whether or not a cell uses them, so any such
        // id can be named by a cell.
        for (std::size_t id = 1; id < m_workbook.Styles().Count(); ++id)
            out += cellStyleXml(m_workbook.Styles().At(static_cast<StyleId>(id)),
                                styleName(static_cast<StyleId>(id)));
        out += "</office:automatic-styles><office:body><office:spreadsheet>";
        out += m_tables;
        out += "</office:spreadsheet></office:body></office:document-content>";
        return out;
    }

    // Static and public because styles.xml declares the same font face and needs no builder for
    // it.
    static std::string fontFace(const Workbook& workbook) {
        std::string out = "<style:font-face style:name=\"";
        appendEscaped(out, workbook.DefaultFontName());
        out += "\" svg:font-family=\"";
        appendEscaped(out, workbook.DefaultFontName());
        out += "\" style:font-family-generic=\"swiss\"/>";
        return out;
    }

private:
    void sheet(const Worksheet& sheet, const std::string& name) {
        std::string& out = m_tables;
        out += "<table:table table:name=\"";
        appendEscaped(out, name);
        out += "\" table:style-name=\"ta1\">";

        // Sized but empty columns and rows count too, so their widths and heights are kept. The 1
        // ensures a column even for an empty sheet.
        std::uint32_t columns = std::max({sheet.ColumnCount(), sheet.SizedColumnCount(), 1U});
        std::uint32_t rows = std::max(sheet.RowCount(), sheet.SizedRowCount());
        // A merge may reach past the stored cells. Its last indexes are zero-based and inclusive,
        // so a last column of 4 means 5 columns.
        for (const CellRange& merge : sheet.Merges()) {
            columns = std::max(columns, merge.lastColumn + 1);
            rows = std::max(rows, merge.lastRow + 1);
        }
        // Neighbouring columns of equal width share one element: widths of 48, 48 and 60 points
        // give one repeated twice and one single. Comparing style names rather than widths also
        // joins those that round to the same size.
        for (std::uint32_t first = 0; first < columns;) {
            const std::string& style = m_columns.NameFor(sheet.ColumnWidth(first));
            std::uint32_t last = first;
            while (last + 1 < columns && m_columns.NameFor(sheet.ColumnWidth(last + 1)) == style)
                ++last;
            out += "<table:table-column table:style-name=\"" + style + "\"";
            if (last > first)
                out +=
                    " table:number-columns-repeated=\"" + std::to_string(last - first + 1) + "\"";
            out += " table:default-cell-style-name=\"Default\"/>";
            first = last + 1;
        }

        // The end of each row's cells, merges included, so covered cells are all written.
        std::vector<std::uint32_t> rowEnd(rows, 0);
        // Indexing by row is within bounds here and in the merge loop, since the row count was
        // raised above to cover both. A row with 2 cells under a merge ending at column index 4
        // gets an end of 5.
        for (std::uint32_t r = 0; r < sheet.RowCount(); ++r)
            rowEnd[r] = static_cast<std::uint32_t>(sheet.Row(r).size());
        for (const CellRange& merge : sheet.Merges())
            for (std::uint32_t r = merge.firstRow; r <= merge.lastRow; ++r)
                rowEnd[r] = std::max(rowEnd[r], merge.lastColumn + 1);

        const MergeIndex merges(sheet);
        for (std::uint32_t r = 0; r < rows;) {
            const std::string& style = m_rows.NameFor(sheet.RowHeight(r));
            // Rows with neither cells nor merges are folded into one repeated element as long as
            // their height style stays the same, so a long empty stretch costs little.
            if (rowEnd[r] == 0) {
                std::uint32_t last = r;
                while (last + 1 < rows && rowEnd[last + 1] == 0 &&
                       m_rows.NameFor(sheet.RowHeight(last + 1)) == style)
                    ++last;
                out += "<table:table-row table:style-name=\"" + style + "\"";
                if (last > r)
                    out += " table:number-rows-repeated=\"" + std::to_string(last - r + 1) + "\"";
                // The format requires at least one cell in a row.
                out += "><table:table-cell/></table:table-row>";
                r = last + 1;
                continue;
            }
            out += "<table:table-row table:style-name=\"" + style + "\">";
            row(sheet, merges, r, rowEnd[r]);
            out += "</table:table-row>";
            ++r;
        }
        out += "</table:table>";
    }

    void row(const Worksheet& sheet, const MergeIndex& merges, std::uint32_t r, std::uint32_t end) {
        std::string& out = m_tables;
        const std::vector<Cell>& cells = sheet.Row(r);
        static const Cell kNone;
        for (std::uint32_t c = 0; c < end;) {
            // Columns past the stored cells, reached when a merge widens the row, read as a shared
            // blank cell.
            const Cell& cell = c < cells.size() ? cells[c] : kNone;
            if (merges.IsHidden(r, c)) {
                // A value under a merge is kept in the covered cell, hidden as spreadsheet
                // programs keep it.
                out += "<table:covered-table-cell";
                if (cell.style != kDefaultStyle)
                    out += " table:style-name=\"" + styleName(cell.style) + "\"";
                // The covered cell is a different element, so its name is passed along for the
                // closing tag to match.
                appendValue(out, cell, "table:covered-table-cell");
                ++c;
                continue;
            }
            const CellRange* merge = merges.StartingAt(r, c);
            // Folds a run of blank cells into one repeated element, stopping before a column that
            // any merge covers. With blanks at 1 to 3 and a value at 4, it writes a repeat of 3
            // and goes on at 4. A blank cell that starts a merge is left out of this, since it
            // must carry the span.
            if (cell.IsBlank() && merge == nullptr) {
                std::uint32_t last = c;
                while (last + 1 < end && (last + 1 >= cells.size() || cells[last + 1].IsBlank()) &&
                       merges.Covering(r, last + 1) == nullptr)
                    ++last;
                out += "<table:table-cell";
                if (last > c)
                    out +=
                        " table:number-columns-repeated=\"" + std::to_string(last - c + 1) + "\"";
                out += "/>";
                c = last + 1;
                continue;
            }
            out += "<table:table-cell";
            if (cell.style != kDefaultStyle)
                out += " table:style-name=\"" + styleName(cell.style) + "\"";
            if (merge != nullptr) {
                // Both ends are inclusive: columns 2 to 4 span 3.
                out += " table:number-columns-spanned=\"" +
                       std::to_string(merge->lastColumn - merge->firstColumn + 1) +
                       "\" table:number-rows-spanned=\"" +
                       std::to_string(merge->lastRow - merge->firstRow + 1) + "\"";
            }
            appendValue(out, cell, "table:table-cell");
            ++c;
        }
    }

    // The rest of a cell element after its attributes: its value, or the element's end.
    static void appendValue(std::string& out, const Cell& cell, const char* element) {
        // Infinity and NaN have no form as a float value, so such a cell falls through to the last
        // branch and is written without a value.
        if (cell.kind == CellKind::Number && std::isfinite(cell.number)) {
            // The attribute is the value itself and the paragraph its displayed text; both use the
            // same digits, so no precision is lost.
            const std::string value = shortestNumber(cell.number);
            out += " office:value-type=\"float\" office:value=\"" + value + "\"><text:p>" + value +
                   "</text:p></" + element + ">";
        } else if (cell.kind == CellKind::Text) {
            out += " office:value-type=\"string\">";
            appendText(out, cell.text);
            out += std::string("</") + element + ">";
        } else {
            out += "/>";
        }
    }

    // Held by reference, so the workbook must outlive the builder.
    const Workbook& m_workbook;
    SizeStyles m_columns;
    SizeStyles m_rows;
    // The finished table elements of the sheets handled so far.
    std::string m_tables;
};

// Sets the workbook's default font and size for all cells and defines the empty Default style that
// the cell styles in content.xml name as their parent.
std::string stylesXml(const Workbook& workbook) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles";
    out += kNamespaces;
    out += "><office:font-face-decls>" + ContentBuilder::fontFace(workbook) +
           "</office:font-face-decls>";
    out += "<office:styles><style:default-style style:family=\"table-cell\"><style:text-properties "
           "style:font-name=\"";
    appendEscaped(out, workbook.DefaultFontName());
    out += "\" fo:font-size=\"" + points(workbook.DefaultFontSize()) + "\"/></style:default-style>";
    out += "<style:style style:name=\"Default\" style:family=\"table-cell\"/></office:styles>";
    out += "</office:document-styles>";
    return out;
}

// Carries the grid line choice of each sheet, which the format keeps in the view settings rather
// than in the table.
std::string settingsXml(const Workbook& workbook) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-settings"
        " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\" office:version=\"1.2\">"
        "<office:settings><config:config-item-set config:name=\"ooo:view-settings\">"
        "<config:config-item-map-indexed config:name=\"Views\"><config:config-item-map-entry>"
        "<config:config-item config:name=\"ViewId\" "
        "config:type=\"string\">view1</config:config-item>"
        "<config:config-item-map-named config:name=\"Tables\">";
    // Comes from the same call as in ContentBuilder::Build. An entry is tied to its table by name
    // alone, so a differing name would lose the setting.
    const std::vector<std::string> names = ExcelSheetNames(workbook);
    for (std::size_t i = 0; i < workbook.SheetCount(); ++i) {
        out += "<config:config-item-map-entry config:name=\"";
        appendEscaped(out, names[i]);
        out += "\"><config:config-item config:name=\"ShowGrid\" config:type=\"boolean\">";
        out += workbook.Sheet(i).ShowGridLines() ? "true" : "false";
        out += "</config:config-item></config:config-item-map-entry>";
    }
    out += "</config:config-item-map-named></config:config-item-map-entry></"
           "config:config-item-map-indexed>"
           "</config:config-item-set></office:settings></office:document-settings>";
    return out;
}

std::string manifestXml() {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest:manifest"
                      " xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
                      "manifest:version=\"1.2\">"
                      "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
                      "manifest:media-type=\"";
    out += kMimeType;
    out += "\"/>";
    // These paths must match the entry names in zipParts.
    for (const char* part : {"content.xml", "styles.xml", "settings.xml"})
        out += std::string("<manifest:file-entry manifest:full-path=\"") + part +
               "\" manifest:media-type=\"text/xml\"/>";
    return out + "</manifest:manifest>";
}

// Packs the parts into a new archive at the path. On failure it sets the error, releases the
// archive and returns false.
bool zipParts(const std::string& path, const OdsParts& parts, std::string& error) {
    int code = 0;
    // Truncating makes libzip start from an empty archive even if a file already exists at the
    // path.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archive == nullptr) {
        // With no archive to ask, the message is built from the returned code, and the error
        // object is released after its text has been copied.
        zip_error_t failure;
        zip_error_init_with_code(&failure, code);
        error = "Cannot create \"" + path + "\": " + zip_error_strerror(&failure) + ".";
        zip_error_fini(&failure);
        return false;
    }
    // The order counts: the mimetype entry has to be the first in the archive.
    const std::pair<const char*, std::string_view> entries[] = {
        {"mimetype", kMimeType},
        {"content.xml", parts.content},
        {"styles.xml", parts.styles},
        {"settings.xml", parts.settings},
        {"META-INF/manifest.xml", parts.manifest},
    };
    for (const auto& [name, bytes] : entries) {
        // The final 0 leaves the bytes with the caller. libzip reads them only in zip_close, so
        // the parts must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index =
            source == nullptr ? -1 : zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A successful zip_file_add takes over the source; after a failed one it is still ours
            // to free.
            if (source != nullptr)
                zip_source_free(source);
            error =
                std::string("Cannot add ") + name + " to the file: " + zip_strerror(archive) + ".";
            // Comes after the message is built, because zip_strerror reads from the archive that
            // this frees.
            zip_discard(archive);
            return false;
        }
        // Readers find the format in the first entry's plain bytes.
        const bool stored = std::string_view(name) == "mimetype";
        if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                     stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, stored ? 0 : 6) != 0) {
            error = std::string("Cannot compress ") + name + ": " + zip_strerror(archive) + ".";
            zip_discard(archive);
            return false;
        }
    }
    // The data is compressed and written here, so errors such as a full disk show up now. A failed
    // close leaves the archive open, hence the discard.
    if (zip_close(archive) != 0) {
        error = "Cannot write \"" + path + "\": " + zip_strerror(archive) + ".";
        zip_discard(archive);
        return false;
    }
    return true;
}

} // namespace

// Builds the parts wholly in memory without touching a file.
OdsParts BuildOdsParts(const Workbook& workbook) {
    OdsParts parts;
    parts.content = ContentBuilder(workbook).Build();
    parts.styles = stylesXml(workbook);
    parts.settings = settingsXml(workbook);
    parts.manifest = manifestXml();
    return parts;
}

bool WriteOds(const Workbook& workbook, const std::string& fileName, std::string& error) {
    const OdsParts parts = BuildOdsParts(workbook);
    // The lambda may hold the parts by reference because they live in this function until the call
    // returns. The archive is written to the temporary path, not to the target's own name.
    return WriteFileReplacing(
        fileName,
        [&parts](const std::string& tempPath, std::string& writeError) {
            return zipParts(tempPath, parts, writeError);
        },
        error);
}
