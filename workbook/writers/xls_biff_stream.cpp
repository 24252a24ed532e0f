/*
 * Builds a whole BIFF workbook stream in one buffer: the globals first, then one worksheet
 * substream per sheet. BuildBiffStream checks the limits before it writes, since later code
 * narrows rows and columns to 16 bits without checking again. It then lets the dialect collect
 * texts, writes fonts, formats, sheet entries and strings, and has a SheetWriter append each
 * sheet. Records refer to one another by position, so the order in which fonts, XFs and sheets are
 * written is part of the format. Sheet entries hold a placeholder offset until their sheet's start
 * is known.
 */
#include "workbook/writers/xls_biff_stream.h"

#include "workbook/writers/excel_sheet_names.h"
#include "workbook/writers/xls_sheet_extent.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr std::uint16_t kCodePage = 0x0042;
constexpr std::uint16_t kWindow1 = 0x003D;
constexpr std::uint16_t kDateMode = 0x0022;
constexpr std::uint16_t kFont = 0x0031;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kSheetEntry = 0x0085;
constexpr std::uint16_t kStyle = 0x0293;
constexpr std::uint16_t kPalette = 0x0092;
constexpr std::uint16_t kDefaultRowHeight = 0x0225;
constexpr std::uint16_t kDefaultColumnWidth = 0x0055;
constexpr std::uint16_t kColumnInfo = 0x007D;
constexpr std::uint16_t kRow = 0x0208;
constexpr std::uint16_t kBlank = 0x0201;
constexpr std::uint16_t kMultipleBlanks = 0x00BE;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kRkNumber = 0x027E;
constexpr std::uint16_t kMergedCells = 0x00E5;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kWindow2 = 0x023E;

constexpr std::uint32_t kMaxColumns = 256;
constexpr std::size_t kMaxXfs = 4050;
constexpr std::size_t kMergesPerRecord = 1026;
constexpr std::uint32_t kRowsPerBlock = 32;
// Cell XFs are written straight after the style XFs, so the workbook's style 0 has this index.
// Rows and columns name it as their default format.
constexpr std::uint16_t kDefaultCellXf = XlsStyleSheet::kStyleXfCount;

// Opens the globals and every worksheet alike; `substream` tells the reader which one follows. The
// dialect may lengthen the body, which is 8 bytes in BIFF5 and 16 in BIFF8.
void bofRecord(ByteBuffer& out, const BiffDialect& dialect, std::uint16_t substream) {
    const std::size_t start = BeginBiffRecord(out, biff::kBof);
    out.U16(dialect.BofVersion());
    out.U16(substream);
    out.U16(0x0DBB); // build
    out.U16(0x07CC); // year
    dialect.BofRest(out);
    EndBiffRecord(out, start);
}

// The records of the globals that come before the fonts: code page, window, date mode.
void globalsPrologue(ByteBuffer& out, const BiffDialect& dialect) {
    std::size_t start = BeginBiffRecord(out, kCodePage);
    out.U16(dialect.CodePage());
    EndBiffRecord(out, start);
    start = BeginBiffRecord(out, kWindow1);
    out.U16(0);
    out.U16(0);
    out.U16(0x3A98); // window width and height, twips
    out.U16(0x2328);
    out.U16(0x0038); // scroll bars and sheet tabs shown
    out.U16(0);      // active sheet
    out.U16(0);      // first visible tab
    out.U16(1);      // selected sheets
    out.U16(600);    // tab strip width, per mille
    EndBiffRecord(out, start);
    start = BeginBiffRecord(out, kDateMode);
    out.U16(0);
    EndBiffRecord(out, start);
}

void fontRecord(ByteBuffer& out, const BiffDialect& dialect, const XlsFont& font,
                const std::string& name) {
    const std::size_t start = BeginBiffRecord(out, kFont);
    // Heights are in twentieths of a point, so a 10 point font is stored as 200.
    out.U16(Twips(font.points));
    out.U16(font.bold ? 0x0001 : 0); // the weight below decides; this flag repeats it
    out.U16(0x7FFF);                 // automatic colour
    out.U16(font.bold ? 700 : 400);
    out.U16(0);
    out.U8(0);
    out.U8(2); // swiss family
    out.U8(0);
    out.U8(0);
    dialect.ShortText(out, name);
    EndBiffRecord(out, start);
}

// The style XFs differ only in the `normal` flag passed to the dialect. They must come before any
// cell XF, because cell XFs name XF 0 as their parent and cells count their format indexes past
// them.
void styleXfRecord(ByteBuffer& out, const BiffDialect& dialect, bool normal) {
    const std::size_t start = BeginBiffRecord(out, kXf);
    out.U16(0); // font
    out.U16(0); // General number format
    out.U16(0xFFF5);
    out.U8(0x20); // bottom aligned
    dialect.StyleXfRest(out, normal);
    EndBiffRecord(out, start);
}

void cellXfRecord(ByteBuffer& out, const BiffDialect& dialect, std::uint16_t fontIndex,
                  const CellStyle& style, std::uint8_t fillColour) {
    const std::size_t start = BeginBiffRecord(out, kXf);
    out.U16(fontIndex);
    out.U16(0);      // General number format
    out.U16(0x0001); // locked, child of the Normal style
    // Horizontal alignment sits in the low bits, wrapping in bit 3 and vertical alignment from bit
    // 4. Horizontal code 2 with wrapping and vertical code 1 gives 2 + 8 + 16 = 0x1A.
    out.U8(static_cast<std::uint8_t>(XlsHorizontalCode(style.horizontal) | (style.wrap ? 0x08 : 0) |
                                     (XlsVerticalCode(style.vertical) << 4)));
    dialect.CellXfRest(out, style, fillColour);
    EndBiffRecord(out, start);
}

// The sheet's entry in the globals; returns the position of its stream offset to patch.
std::size_t sheetEntry(ByteBuffer& out, const BiffDialect& dialect, const std::string& name) {
    const std::size_t start = BeginBiffRecord(out, kSheetEntry);
    // The offset field is the first thing in the body. It stays 0 until BuildBiffStream reaches
    // the sheet and patches in the position of its BOF record.
    const std::size_t offset = out.Size();
    out.U32(0);
    out.U8(0); // visible
    out.U8(0); // worksheet
    dialect.ShortText(out, name);
    EndBiffRecord(out, start);
    return offset;
}

void styleRecord(ByteBuffer& out) {
    const std::size_t start = BeginBiffRecord(out, kStyle);
    out.U16(0x8000); // built-in style on XF 0
    out.U8(0);       // "Normal"
    out.U8(0xFF);
    EndBiffRecord(out, start);
}

void paletteRecord(ByteBuffer& out, const XlsStyleSheet& styles) {
    const std::size_t start = BeginBiffRecord(out, kPalette);
    // The count is the constant, not the size of the list, so Palette() has to yield exactly that
    // many colours or the reader would misread the record.
    out.U16(XlsStyleSheet::kPaletteSize);
    for (const std::uint32_t rgb : styles.Palette()) {
        // Each colour is 0xRRGGBB and goes out as red, green, blue and a zero byte: 0x336699
        // becomes 33 66 99 00.
        out.U8(static_cast<std::uint8_t>(rgb >> 16));
        out.U8(static_cast<std::uint8_t>(rgb >> 8));
        out.U8(static_cast<std::uint8_t>(rgb));
        out.U8(0);
    }
    EndBiffRecord(out, start);
}

// The compact form of a number when it has one: an integer of 30 bits, or a double whose low
// 34 bits of mantissa are zero.
bool rkValue(double value, std::uint32_t& rk) {
    // The range test comes before the cast because converting a double outside the 32-bit range is
    // undefined. The value is shifted past two flag bits and bit 1 marks an integer: 5 becomes 5 *
    // 4 + 2 = 22. Negative zero also passes and is stored as plain 0.
    if (value == std::trunc(value) && value >= -536870912.0 && value < 536870912.0) {
        rk = (static_cast<std::uint32_t>(static_cast<std::int32_t>(value)) << 2) | 2U;
        return true;
    }
    const auto bits = std::bit_cast<std::uint64_t>(value);
    // With the low 34 bits zero, the upper half alone restores the double, and its two lowest bits
    // are clear, which marks it as a double. 1.5 gives 0x3FF80000. 536870912 is one too large for
    // the integer form but fits here, while 0.1 fits neither and is written in full.
    if ((bits & 0x3FFFFFFFFULL) == 0) {
        rk = static_cast<std::uint32_t>(bits >> 32);
        return true;
    }
    return false;
}

// Appends one worksheet substream to the buffer that already holds the globals and earlier sheets.
// It keeps references only, so the buffer, dialect and sheet must outlive it. The dialect is not
// const because writing text cells may advance its state.
class SheetWriter {
public:
    SheetWriter(ByteBuffer& out, BiffDialect& dialect, const Worksheet& sheet, bool first)
        : m_out(out), m_dialect(dialect), m_sheet(sheet), m_first(first) {}

    // The order of the parts belongs to the format: sizes and dimensions come before the cells,
    // the window settings after them and the merges after those.
    void Write() {
        bofRecord(m_out, m_dialect, biff::kSubstreamWorksheet);
        sizes();
        dimensions();
        rows();
        window2();
        merges();
        const std::size_t eof = BeginBiffRecord(m_out, biff::kEof);
        EndBiffRecord(m_out, eof);
    }

private:
    void sizes() {
        std::size_t start = BeginBiffRecord(m_out, kDefaultRowHeight);
        m_out.U16(0x0001); // the default height was set, not taken from the font
        m_out.U16(Twips(m_sheet.DefaultRowHeight()));
        EndBiffRecord(m_out, start);

        start = BeginBiffRecord(m_out, kDefaultColumnWidth);
        m_out.U16(XlsDefaultColumnWidth(m_sheet));
        EndBiffRecord(m_out, start);

        // Columns without a width of their own get no record and take the default width.
        // Neighbours of equal width share one record, whose last column is inclusive.
        for (const XlsColumnRun& run : XlsColumnRuns(m_sheet, kMaxColumns)) {
            start = BeginBiffRecord(m_out, kColumnInfo);
            m_out.U16(static_cast<std::uint16_t>(run.first));
            m_out.U16(static_cast<std::uint16_t>(run.last));
            m_out.U16(run.width);
            m_out.U16(kDefaultCellXf);
            m_out.U16(0);
            m_out.U16(0);
            EndBiffRecord(m_out, start);
        }
    }

    void dimensions() {
        const XlsUsedRange used = XlsUsedRangeOf(m_sheet);
        const std::size_t start = BeginBiffRecord(m_out, kDimensions);
        // The row end is one past the last used row, so a full BIFF8 sheet gives 65536, which 16
        // bits would turn into 0. BIFF5 stops at 16384 and fits.
        if (m_dialect.WideDimensionRows()) {
            m_out.U32(used.firstRow);
            m_out.U32(used.rowEnd);
        } else {
            m_out.U16(static_cast<std::uint16_t>(used.firstRow));
            m_out.U16(static_cast<std::uint16_t>(used.rowEnd));
        }
        m_out.U16(used.firstColumn);
        m_out.U16(used.columnEnd);
        m_out.U16(0);
        EndBiffRecord(m_out, start);
    }

    void window2() {
        const std::size_t start = BeginBiffRecord(m_out, kWindow2);
        // Headers, zero values and the automatic grid colour always; the first sheet is the
        // selected and active one.
        m_out.U16(static_cast<std::uint16_t>(0x0034 | (m_sheet.ShowGridLines() ? 0x0002 : 0) |
                                             (m_first ? 0x0600 : 0)));
        m_out.U16(0); // first visible row
        m_out.U16(0); // first visible column
        m_dialect.Window2Rest(m_out);
        EndBiffRecord(m_out, start);
    }

    // Rows go out in blocks of 32, the row records of a block before its cells: 40 rows give
    // records 0 to 31, their cells, then records 32 to 39 and theirs. Rows past the last one with
    // cells are visited too, as they may have a height, so Row must accept such an index.
    void rows() {
        const std::uint32_t rowCount = std::max(m_sheet.RowCount(), m_sheet.SizedRowCount());
        for (std::uint32_t block = 0; block < rowCount; block += kRowsPerBlock) {
            const std::uint32_t blockEnd = std::min(rowCount, block + kRowsPerBlock);
            for (std::uint32_t row = block; row < blockEnd; ++row)
                rowRecord(row);
            for (std::uint32_t row = block; row < blockEnd; ++row)
                cells(row);
        }
    }

    void rowRecord(std::uint32_t row) {
        const auto [first, end] = XlsUsedColumns(m_sheet.Row(row));
        // A row needs a record if it has a used cell or a height of its own. For a row with only a
        // height, first and end are both 0.
        if (first == end && !m_sheet.HasRowHeight(row))
            return;
        const std::size_t start = BeginBiffRecord(m_out, kRow);
        m_out.U16(static_cast<std::uint16_t>(row));
        m_out.U16(first);
        m_out.U16(end);
        m_out.U16(Twips(m_sheet.RowHeight(row)));
        m_out.U32(0);
        // Every height is the sheet's own, never to be fitted to the font by the reader.
        m_out.U16(0x0140);
        m_out.U16(kDefaultCellXf);
        EndBiffRecord(m_out, start);
    }

    // Walks the row from left to right, which together with rows() gives the order in which a
    // dialect with shared strings expects its text cells. Blank cells leave no record; cells that
    // are empty but not blank keep their format through blanks().
    void cells(std::uint32_t rowIndex) {
        const std::vector<Cell>& cells = m_sheet.Row(rowIndex);
        const auto row = static_cast<std::uint16_t>(rowIndex);
        // Of a record's body, 6 bytes go to the row and the first and last column and 2 to each
        // cell's format. That allows 4109 cells for a body of 8224 bytes and 1037 for one of 2080.
        const std::size_t maxBlanks = (m_dialect.MaxRecordBody() - 6) / 2;
        for (std::size_t column = 0; column < cells.size();) {
            const Cell& cell = cells[column];
            if (cell.IsBlank()) {
                ++column;
                continue;
            }
            const std::uint16_t xf = XlsStyleSheet::XfIndex(cell.style);
            const auto col = static_cast<std::uint16_t>(column);
            if (cell.kind == CellKind::Empty) {
                // Extends the run over neighbouring empty cells that carry something to keep. A
                // blank cell ends it, since a run has no way to skip a column. Formats within a
                // run may differ, as each cell's own is written.
                std::size_t end = column + 1;
                while (end < cells.size() && end - column < maxBlanks &&
                       cells[end].kind == CellKind::Empty && !cells[end].IsBlank())
                    ++end;
                blanks(row, cells, column, end);
                column = end;
                continue;
            }
            if (cell.kind == CellKind::Number)
                number(row, col, xf, cell.number);
            else
                m_dialect.TextCell(m_out, row, col, xf, cell.text);
            ++column;
        }
    }

    // Writes the cells from `first` up to but not including `end`, which must be at least one
    // cell. A single cell gets the simpler record. For columns 3 to 6, first is 3 and end 7: the
    // record holds 3, four format indexes and the last column 6.
    void blanks(std::uint16_t row, const std::vector<Cell>& cells, std::size_t first,
                std::size_t end) {
        if (end - first == 1) {
            const std::size_t start = BeginBiffRecord(m_out, kBlank);
            m_out.U16(row);
            m_out.U16(static_cast<std::uint16_t>(first));
            m_out.U16(XlsStyleSheet::XfIndex(cells[first].style));
            EndBiffRecord(m_out, start);
            return;
        }
        const std::size_t start = BeginBiffRecord(m_out, kMultipleBlanks);
        m_out.U16(row);
        m_out.U16(static_cast<std::uint16_t>(first));
        for (std::size_t column = first; column < end; ++column)
            m_out.U16(XlsStyleSheet::XfIndex(cells[column].style));
        m_out.U16(static_cast<std::uint16_t>(end - 1));
        EndBiffRecord(m_out, start);
    }

    void number(std::uint16_t row, std::uint16_t column, std::uint16_t xf, double value) {
        std::uint32_t rk = 0;
        // The form is settled before the record starts because it decides the record's id as well
        // as its body: 4 bytes of value for the compact form, 8 for the full double.
        const bool compact = rkValue(value, rk);
        const std::size_t start = BeginBiffRecord(m_out, compact ? kRkNumber : kNumber);
        m_out.U16(row);
        m_out.U16(column);
        m_out.U16(xf);
        if (compact)
            m_out.U32(rk);
        else
            m_out.F64(value);
        EndBiffRecord(m_out, start);
    }

    void merges() {
        const std::vector<CellRange>& ranges = m_sheet.Merges();
        // A sheet without merges writes no record. Longer lists are split, each record with its
        // own count: 1500 ranges go out as 1026 and 474.
        for (std::size_t first = 0; first < ranges.size(); first += kMergesPerRecord) {
            const std::size_t end = std::min(ranges.size(), first + kMergesPerRecord);
            const std::size_t start = BeginBiffRecord(m_out, kMergedCells);
            m_out.U16(static_cast<std::uint16_t>(end - first));
            for (std::size_t i = first; i < end; ++i) {
                m_out.U16(static_cast<std::uint16_t>(ranges[i].firstRow));
                m_out.U16(static_cast<std::uint16_t>(ranges[i].lastRow));
                m_out.U16(static_cast<std::uint16_t>(ranges[i].firstColumn));
                m_out.U16(static_cast<std::uint16_t>(ranges[i].lastColumn));
            }
            EndBiffRecord(m_out, start);
        }
    }

    ByteBuffer& m_out;
    BiffDialect& m_dialect;
    const Worksheet& m_sheet;
    bool m_first;
};

bool checkLimits(const Workbook& workbook, const BiffDialect& dialect, const XlsStyleSheet& styles,
                 std::string& error) {
    if (styles.XfCount() > kMaxXfs) {
        error = "The workbook has " + std::to_string(styles.StyleCount()) + " cell formats; the " +
                dialect.FormatName() + " format holds at most " + std::to_string(kMaxXfs - 16) +
                ".";
        return false;
    }
    for (std::size_t i = 0; i < workbook.SheetCount(); ++i) {
        const Worksheet& sheet = workbook.Sheet(i);
        // Rows with only a height count as well, because each gets a row record with a 16-bit
        // index. Merges count by their last row and column plus one, as they may reach past the
        // last cell. Columns that merely have a width are not counted; XlsColumnRuns leaves out
        // those past the limit instead.
        std::uint32_t rows = std::max(sheet.RowCount(), sheet.SizedRowCount());
        std::uint32_t columns = sheet.ColumnCount();
        for (const CellRange& merge : sheet.Merges()) {
            rows = std::max(rows, merge.lastRow + 1);
            columns = std::max(columns, merge.lastColumn + 1);
        }
        if (rows > dialect.MaxRows() || columns > kMaxColumns) {
            error = XlsSheetTooLarge(sheet, rows, columns, dialect.FormatName(), dialect.MaxRows(),
                                     kMaxColumns);
            return false;
        }
    }
    return true;
}

} // namespace

// A record is an id, a 16-bit body length and the body. The length is written as 0 here and holds
// until EndBiffRecord replaces it.
std::size_t BeginBiffRecord(ByteBuffer& out, std::uint16_t id) {
    const std::size_t start = out.Size();
    out.U16(id);
    out.U16(0);
    return start;
}

void EndBiffRecord(ByteBuffer& out, std::size_t start) {
    // The length leaves out the 4 header bytes: a record begun at 100 with the buffer now at 114
    // gets 10, patched in at 102. Nothing is split here, so callers must keep the body within the
    // version's limit.
    out.PatchU16(start + 2, static_cast<std::uint16_t>(out.Size() - start - 4));
}

bool BuildBiffStream(const Workbook& workbook, BiffDialect& dialect, std::string& stream,
                     std::string& error) {
    const XlsStyleSheet styles(workbook);
    // On failure `stream` is left as it was and the dialect has not collected anything yet.
    if (!checkLimits(workbook, dialect, styles, error))
        return false;
    dialect.CollectTexts(workbook);

    ByteBuffer out;
    bofRecord(out, dialect, biff::kSubstreamGlobals);
    globalsPrologue(out, dialect);
    for (const XlsFont& font : styles.Fonts())
        fontRecord(out, dialect, font, styles.FontName());
    for (std::uint16_t i = 0; i < XlsStyleSheet::kStyleXfCount; ++i)
        styleXfRecord(out, dialect, i == 0);
    // Formats are written in the order of their style ids after the style XFs, so a format's
    // position in the stream is the index that the cells use for it.
    for (std::size_t id = 0; id < styles.StyleCount(); ++id) {
        const auto style = static_cast<StyleId>(id);
        cellXfRecord(out, dialect, XlsStyleSheet::FontIndex(styles.FontPosition(style)),
                     styles.Style(style), styles.FillColour(style));
    }
    styleRecord(out);
    paletteRecord(out, styles);
    std::vector<std::size_t> sheetOffsets;
    // Offsets are later looked up by sheet number, so the names must come one per sheet and in the
    // workbook's order.
    for (const std::string& name : ExcelSheetNames(workbook, dialect.Windows1252Names()))
        sheetOffsets.push_back(sheetEntry(out, dialect, name));
    dialect.Strings(out);
    const std::size_t eof = BeginBiffRecord(out, biff::kEof);
    EndBiffRecord(out, eof);

    for (std::size_t i = 0; i < workbook.SheetCount(); ++i) {
        // The buffer's size at this moment is where the sheet's BOF will start, so the patch has
        // to come before the sheet is written.
        out.PatchU32(sheetOffsets[i], static_cast<std::uint32_t>(out.Size()));
        SheetWriter(out, dialect, workbook.Sheet(i), i == 0).Write();
    }
    stream = std::move(out.Data());
    return true;
}
