/*
 * Supplies the BIFF5 side of the shared stream builder and wraps the result in a compound file.
 * BuildBiffStream drives the dialect, asking it for limits, names and the tails of records whose
 * layout differs by version. Each text is encoded straight into its own cell record, so nothing is
 * gathered beforehand and the dialect keeps no state between calls. WriteXls5 builds the whole
 * stream in memory first and turns to the output file only when that succeeds.
 */
#include "workbook/writers/xls_biff5_writer.h"

#include "workbook/writers/compound_file.h"
#include "workbook/writers/text_encoding.h"
#include "workbook/writers/xls_biff_stream.h"

namespace {

constexpr std::uint16_t kLabel = 0x0204;

constexpr std::size_t kMaxBody = 2080;
constexpr std::size_t kMaxCellText = 255;

class Biff5Dialect final : public BiffDialect {
public:
    const char* FormatName() const override { return "Excel 5"; }
    std::uint32_t MaxRows() const override { return 16384; }
    std::size_t MaxRecordBody() const override { return kMaxBody; }
    bool Windows1252Names() const override { return true; }
    std::uint16_t BofVersion() const override { return 0x0500; }
    std::uint16_t CodePage() const override { return 1252; }

    // At most 255 bytes with a one-byte length, in Windows-1252.
    void ShortText(ByteBuffer& out, const std::string& utf8) const override {
        // The limit of 255 is what lets the size fit the single length byte that follows.
        const std::string text = Utf8ToWindows1252(utf8, 255);
        out.U8(static_cast<std::uint8_t>(text.size()));
        out.Bytes(text);
    }

    void StyleXfRest(ByteBuffer& out, bool normal) const override {
        out.U8(normal ? 0x00 : 0xF4);
        out.U32(XlsStyleSheet::kWindowText | XlsStyleSheet::kWindowBackground << 7);
        out.U32(0);
    }

    void CellXfRest(ByteBuffer& out, const CellStyle& style,
                    std::uint8_t fillColour) const override {
        const std::uint8_t borders = style.borders;
        out.U8(0xFC); // every attribute is this format's own
        // Fill colour 0 stands for no fill: the pattern is then 0 and the foreground falls back to
        // the window text colour. With any other colour the pattern is 1, solid, which paints the
        // cell in the foreground colour.
        const std::uint32_t pattern = fillColour != 0 ? 1 : 0;
        const std::uint32_t fore = fillColour != 0 ? fillColour : XlsStyleSheet::kWindowText;
        // Colours take 7 bits and line styles 3: foreground from bit 0, background from 7, pattern
        // from 16, bottom line from 22 and its colour from 25. A line style above 7 would spill
        // into the colour beside it.
        out.U32(fore | std::uint32_t{XlsStyleSheet::kWindowBackground} << 7 | pattern << 16 |
                XlsLineStyle(borders, kBorderBottom) << 22 |
                XlsLineColour(borders, kBorderBottom) << 25);
        out.U32(XlsLineStyle(borders, kBorderTop) | XlsLineStyle(borders, kBorderLeft) << 3 |
                XlsLineStyle(borders, kBorderRight) << 6 | XlsLineColour(borders, kBorderTop) << 9 |
                XlsLineColour(borders, kBorderLeft) << 16 |
                XlsLineColour(borders, kBorderRight) << 23);
    }

    void Window2Rest(ByteBuffer& out) const override {
        out.U32(0); // grid colour, unused with the automatic colour
    }

    void CollectTexts(const Workbook&) override {}
    void Strings(ByteBuffer&) override {}

    void TextCell(ByteBuffer& out, std::uint16_t row, std::uint16_t column, std::uint16_t xf,
                  const std::string& text) override {
        // The cut keeps the record body at 8 + 255 = 263 bytes at most, far below kMaxBody, so a
        // text cell needs no continuation record.
        const std::string bytes = Utf8ToWindows1252(text, kMaxCellText);
        const std::size_t start = BeginBiffRecord(out, kLabel);
        out.U16(row);
        out.U16(column);
        out.U16(xf);
        out.U16(static_cast<std::uint16_t>(bytes.size()));
        out.Bytes(bytes);
        EndBiffRecord(out, start);
    }
};

} // namespace

bool BuildXlsBiff5(const Workbook& workbook, std::string& stream, std::string& error) {
    Biff5Dialect dialect;
    return BuildBiffStream(workbook, dialect, stream, error);
}

bool WriteXls5(const Workbook& workbook, const std::string& fileName, std::string& error) {
    std::string stream;
    if (!BuildXlsBiff5(workbook, stream, error))
        return false;
    // Excel 5 names its workbook stream "Book".
    return WriteCompoundFileReplacing(fileName, {{"Book", stream}}, error);
}
