/*
 * Writes one worksheet as a BIFF2 stream for Excel 2.1. BuildXlsBiff2 checks the sheet index and
 * runs a Biff2Writer, which checks the format's limits and then appends record after record to one
 * buffer; WriteXls2 puts the result in a file. Fonts and XF records precede the cells because
 * cells refer to them by number. XF records are written in style id order, so a cell's style id
 * serves directly as its XF index.
 */
#include "workbook/writers/xls_biff2_writer.h"

#include "workbook/replace_file.h"
#include "workbook/workbook.h"
#include "workbook/writers/byte_buffer.h"
#include "workbook/writers/text_encoding.h"
#include "workbook/writers/xls_biff_stream.h"
#include "workbook/writers/xls_sheet_extent.h"
#include "workbook/writers/xls_styles.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint16_t kDimensions = 0x0000;
constexpr std::uint16_t kBlank = 0x0001;
constexpr std::uint16_t kInteger = 0x0002;
constexpr std::uint16_t kNumber = 0x0003;
constexpr std::uint16_t kLabel = 0x0004;
constexpr std::uint16_t kRow = 0x0008;
constexpr std::uint16_t kBof = 0x0009;
constexpr std::uint16_t kFormat = 0x001E;
constexpr std::uint16_t kColumnWidth = 0x0024;
constexpr std::uint16_t kDefaultRowHeight = 0x0025;
constexpr std::uint16_t kFont = 0x0031;
constexpr std::uint16_t kWindow2 = 0x003E;
constexpr std::uint16_t kCodePage = 0x0042;
constexpr std::uint16_t kXf = 0x0043;
constexpr std::uint16_t kXfIndex = 0x0044;
constexpr std::uint16_t kDefaultColumnWidth = 0x0055;

// Within these limits, row and column numbers fit the 16-bit fields they are narrowed to, and a
// column index fits one byte.
constexpr std::uint32_t kMaxRows = 16384;
constexpr std::uint32_t kMaxColumns = 256;
// The length of a cell's text is stored in a single byte.
constexpr std::size_t kMaxCellText = 255;
// A cell's own XF field has six bits; 63 says an XF index record came first.
constexpr std::uint16_t kXfInRecord = 63;
// The XF record stores its font number in one byte.
constexpr std::size_t kMaxFonts = 255;

// The look shared by the XF record and every cell's attributes: alignment, black borders and
// the shaded background that stands in for a fill.
std::uint8_t lookByte(const CellStyle& style) {
    // The alignment code has the low three bits to itself, since the flags start at 0x08. A left
    // border with a fill adds 0x08 and 0x80, so 0x88 on top of the code.
    std::uint8_t look = XlsHorizontalCode(style.horizontal);
    if ((style.borders & kBorderLeft) != 0)
        look |= 0x08;
    if ((style.borders & kBorderRight) != 0)
        look |= 0x10;
    if ((style.borders & kBorderTop) != 0)
        look |= 0x20;
    if ((style.borders & kBorderBottom) != 0)
        look |= 0x40;
    if (style.fill)
        look |= 0x80;
    return look;
}

// Serves for one Build, which moves the finished buffer out. It keeps a reference to the sheet,
// which must outlive it.
class Biff2Writer {
public:
    Biff2Writer(const Workbook& workbook, const Worksheet& sheet)
        : m_sheet(sheet), m_styles(workbook) {}

    bool Build(std::string& stream, std::string& error) {
        // Runs before the first record, so a sheet over the limits leaves the caller's stream
        // untouched.
        if (!checkLimits(error))
            return false;
        record(kBof, [&] {
            m_out.U16(0x0002);
            m_out.U16(0x0010); // worksheet
        });
        record(kCodePage, [&] { m_out.U16(1252); });
        for (const XlsFont& font : m_styles.Fonts())
            fontRecord(font);
        record(kFormat, [&] {
            const std::string_view general = "General";
            m_out.U8(static_cast<std::uint8_t>(general.size()));
            m_out.Bytes(general);
        });
        sizes();
        // One XF per style of the workbook, including styles this sheet does not use; skipping one
        // would shift the index of the styles after it.
        for (std::size_t id = 0; id < m_styles.StyleCount(); ++id)
            xfRecord(static_cast<StyleId>(id));
        dimensions();
        // Runs past the last row with cells when later rows have a size of their own, so Row is
        // also asked for rows beyond RowCount.
        for (std::uint32_t row = 0; row < std::max(m_sheet.RowCount(), m_sheet.SizedRowCount());
             ++row) {
            rowRecord(row);
            cells(row);
        }
        record(kWindow2, [&] {
            m_out.U8(0); // values, not formulas
            m_out.U8(m_sheet.ShowGridLines() ? 1 : 0);
            m_out.U8(1); // row and column headers
            m_out.U8(0); // no frozen panes
            m_out.U8(1); // zero values shown
            m_out.U16(0);
            m_out.U16(0);
            m_out.U8(1); // automatic grid colour
            m_out.U32(0);
        });
        record(biff::kEof, [] {});
        stream = std::move(m_out.Data());
        return true;
    }

private:
    template <typename Body> void record(std::uint16_t id, const Body& body) {
        // The body runs between begin and end, so it must write the record's data and nothing
        // else; a record opened inside it would become part of that data.
        const std::size_t start = BeginBiffRecord(m_out, id);
        body();
        EndBiffRecord(m_out, start);
    }

    bool checkLimits(std::string& error) const {
        // Sized rows count as well, since they get row records even without cells.
        std::uint32_t rows = std::max(m_sheet.RowCount(), m_sheet.SizedRowCount());
        const std::uint32_t columns = m_sheet.ColumnCount();
        if (rows > kMaxRows || columns > kMaxColumns) {
            error = XlsSheetTooLarge(m_sheet, rows, columns, "Excel 2.1", kMaxRows, kMaxColumns);
            return false;
        }
        if (m_styles.Fonts().size() > kMaxFonts) {
            error = "The workbook has " + std::to_string(m_styles.Fonts().size()) +
                    " fonts; the Excel 2.1 format holds at most " + std::to_string(kMaxFonts) + ".";
            return false;
        }
        return true;
    }

    void fontRecord(const XlsFont& font) {
        record(kFont, [&] {
            m_out.U16(Twips(font.points));
            m_out.U16(font.bold ? 0x0001 : 0);
            // Cut at 255 because the length goes into one byte. The name is the same for every
            // font record; only size and bold differ.
            const std::string name = Utf8ToWindows1252(m_styles.FontName(), 255);
            m_out.U8(static_cast<std::uint8_t>(name.size()));
            m_out.Bytes(name);
        });
    }

    std::uint16_t fontIndex(StyleId style) const {
        return XlsStyleSheet::FontIndex(m_styles.FontPosition(style));
    }

    void xfRecord(StyleId style) {
        record(kXf, [&] {
            m_out.U8(static_cast<std::uint8_t>(fontIndex(style)));
            m_out.U8(0);
            m_out.U8(0x40); // General number format, locked
            m_out.U8(lookByte(m_styles.Style(style)));
        });
    }

    void sizes() {
        record(kDefaultColumnWidth, [&] { m_out.U16(XlsDefaultColumnWidth(m_sheet)); });
        // One record covers a run of neighbouring columns with the same width. The column limit is
        // passed along because both ends of a run are stored in one byte.
        for (const XlsColumnRun& run : XlsColumnRuns(m_sheet, kMaxColumns)) {
            record(kColumnWidth, [&] {
                m_out.U8(static_cast<std::uint8_t>(run.first));
                m_out.U8(static_cast<std::uint8_t>(run.last));
                m_out.U16(run.width);
            });
        }
        record(kDefaultRowHeight, [&] { m_out.U16(Twips(m_sheet.DefaultRowHeight())); });
    }

    void dimensions() {
        const XlsUsedRange used = XlsUsedRangeOf(m_sheet);
        record(kDimensions, [&] {
            m_out.U16(static_cast<std::uint16_t>(used.firstRow));
            m_out.U16(static_cast<std::uint16_t>(used.rowEnd));
            m_out.U16(used.firstColumn);
            m_out.U16(used.columnEnd);
        });
    }

    void rowRecord(std::uint32_t row) {
        const auto [usedFirst, usedEnd] = XlsUsedColumns(m_sheet.Row(row));
        // Plain copies: clang before 16 cannot capture structured bindings.
        const auto first = usedFirst;
        const auto end = usedEnd;
        // A row without used columns is still recorded when it has its own height, which would
        // otherwise be lost.
        if (first == end && !m_sheet.HasRowHeight(row))
            return;
        record(kRow, [&] {
            m_out.U16(static_cast<std::uint16_t>(row));
            m_out.U16(first);
            m_out.U16(end);
            m_out.U16(Twips(m_sheet.RowHeight(row)));
            m_out.U16(0);
            m_out.U8(0);  // no default attributes for the row
            m_out.U16(0); // offset to the row's cells, not used by readers
        });
    }

    // A cell record's head: position and the three attribute bytes, after an XF index record
    // when the XF does not fit the six bits.
    void cellHead(std::uint16_t id, std::uint16_t row, std::uint16_t column, StyleId style) {
        // XF 5 is stored as 0x45 in the first attribute byte. XF 70 does not fit: an index record
        // with 70 goes first, and the byte becomes 0x7F, that is 0x40 with the marker 63.
        const std::uint16_t xf = static_cast<std::uint16_t>(style);
        if (xf >= kXfInRecord)
            record(kXfIndex, [&] { m_out.U16(xf); });
        // The id and a zero length are written by hand, as the record stays open for the cell's
        // value; cells() closes it with EndBiffRecord.
        m_out.U16(id);
        m_out.U16(0);
        m_out.U16(row);
        m_out.U16(column);
        const std::uint16_t font = fontIndex(style);
        m_out.U8(static_cast<std::uint8_t>(0x40 | std::min(xf, kXfInRecord)));
        // Only the top two bits hold the font, so font 2 gives 0x80 and numbers above 3 are
        // written as 0. The full number is in the XF record.
        m_out.U8(static_cast<std::uint8_t>(font <= 3 ? font << 6 : 0));
        m_out.U8(lookByte(m_styles.Style(style)));
    }

    void cells(std::uint32_t rowIndex) {
        const auto row = static_cast<std::uint16_t>(rowIndex);
        const std::vector<Cell>& cells = m_sheet.Row(rowIndex);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const Cell& cell = cells[c];
            // Leaves gaps in the row, which is possible because each cell record carries its own
            // row and column.
            if (cell.IsBlank())
                continue;
            const auto column = static_cast<std::uint16_t>(c);
            // Whole numbers from 0 to 65535 fit the two-byte integer record. 12.5, -1 and 70000 go
            // out as eight-byte floating point, and so does NaN, which fails these comparisons.
            const bool small = cell.kind == CellKind::Number && cell.number >= 0 &&
                               cell.number <= 65535 && cell.number == std::trunc(cell.number);
            // An empty cell that was not skipped above becomes a blank record, which carries its
            // attributes and no value.
            const std::uint16_t id = cell.kind == CellKind::Empty  ? kBlank
                                     : cell.kind == CellKind::Text ? kLabel
                                     : small                       ? kInteger
                                                                   : kNumber;
            // An XF index record takes 6 bytes: id, length and a 16-bit index, two bytes each. The
            // condition must match the one in cellHead.
            const std::size_t xfRecordSize = cell.style >= kXfInRecord ? 6 : 0;
            // The start of the cell record itself, behind any index record cellHead puts first. If
            // it were off, EndBiffRecord would close the wrong place and damage the stream.
            const std::size_t start = m_out.Size() + xfRecordSize;
            cellHead(id, row, column, cell.style);
            if (id == kLabel) {
                // The conversion gives one byte per character, so the cut never leaves half a
                // character and the length fits its byte.
                const std::string bytes = Utf8ToWindows1252(cell.text, kMaxCellText);
                m_out.U8(static_cast<std::uint8_t>(bytes.size()));
                m_out.Bytes(bytes);
            } else if (id == kInteger) {
                m_out.U16(static_cast<std::uint16_t>(cell.number));
            } else if (id == kNumber) {
                m_out.F64(cell.number);
            }
            EndBiffRecord(m_out, start);
        }
    }

    const Worksheet& m_sheet;
    XlsStyleSheet m_styles;
    ByteBuffer m_out;
};

} // namespace

bool BuildXlsBiff2(const Workbook& workbook, std::size_t sheetIndex, std::string& stream,
                   std::string& error) {
    if (sheetIndex >= workbook.SheetCount()) {
        error = "The workbook has no sheet to write.";
        return false;
    }
    // The writer is a temporary, so each call starts with an empty buffer.
    return Biff2Writer(workbook, workbook.Sheet(sheetIndex)).Build(stream, error);
}

bool WriteXls2(const Workbook& workbook, std::size_t sheetIndex, const std::string& fileName,
               std::string& error) {
    std::string stream;
    // The file is not touched unless the whole stream was built; on failure the error is already
    // set.
    if (!BuildXlsBiff2(workbook, sheetIndex, stream, error))
        return false;
    return WriteBytesReplacing(fileName, stream, error);
}
