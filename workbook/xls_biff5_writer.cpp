#include "workbook/xls_biff5_writer.h"

#include "workbook/compound_file.h"
#include "workbook/text_encoding.h"
#include "workbook/xls_biff_stream.h"

namespace {

constexpr std::uint16_t kCodePage = 0x0042;
constexpr std::uint16_t kWindow1 = 0x003D;
constexpr std::uint16_t kDateMode = 0x0022;
constexpr std::uint16_t kFont = 0x0031;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kSheetEntry = 0x0085;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kWindow2 = 0x023E;

constexpr std::size_t kMaxBody = 2080;
constexpr std::size_t kMaxCellText = 255;

// A text of at most 255 bytes with its one-byte length; the text is Windows-1252 already.
void byteText(ByteBuffer& out, std::string_view text) {
    text = text.substr(0, 255);
    out.U8(static_cast<std::uint8_t>(text.size()));
    out.Bytes(text);
}

std::uint32_t lineStyle(std::uint8_t borders, BorderSide side) { return (borders & side) != 0 ? 1 : 0; }
std::uint32_t lineColour(std::uint8_t borders, BorderSide side) {
    return (borders & side) != 0 ? XlsStyleSheet::kBlack : 0;
}

class Biff5Dialect final : public BiffDialect {
public:
    const char* FormatName() const override { return "Excel 5"; }
    std::uint32_t MaxRows() const override { return 16384; }
    std::size_t MaxRecordBody() const override { return kMaxBody; }
    bool Windows1252Names() const override { return true; }

    void Bof(ByteBuffer& out, std::uint16_t substream) const override {
        const std::size_t start = BeginBiffRecord(out, biff::kBof);
        out.U16(0x0500);
        out.U16(substream);
        out.U16(0x0DBB); // build
        out.U16(0x07CC); // year
        EndBiffRecord(out, start);
    }

    void GlobalsPrologue(ByteBuffer& out) const override {
        std::size_t start = BeginBiffRecord(out, kCodePage);
        out.U16(1252);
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

    void Font(ByteBuffer& out, const XlsFont& font, const std::string& name) const override {
        const std::size_t start = BeginBiffRecord(out, kFont);
        out.U16(Twips(font.points));
        out.U16(font.bold ? 0x0001 : 0); // the weight below decides; this flag repeats it
        out.U16(0x7FFF);                 // automatic colour
        out.U16(font.bold ? 700 : 400);
        out.U16(0);
        out.U8(0);
        out.U8(2); // swiss family
        out.U8(0);
        out.U8(0);
        byteText(out, Utf8ToWindows1252(name));
        EndBiffRecord(out, start);
    }

    void Xf(ByteBuffer& out, const XlsStyleSheet&, std::uint16_t fontIndex, const CellStyle* style,
            std::uint8_t fillColour, bool styleXf) const override {
        const std::size_t start = BeginBiffRecord(out, kXf);
        out.U16(fontIndex);
        out.U16(0); // General number format
        if (styleXf) {
            const bool normal = m_styleXfsWritten++ == 0;
            out.U16(0xFFF5);
            out.U8(0x20); // bottom aligned
            out.U8(normal ? 0x00 : 0xF4);
            out.U32(XlsStyleSheet::kWindowText | XlsStyleSheet::kWindowBackground << 7);
            out.U32(0);
        } else {
            const std::uint8_t borders = style->borders;
            out.U16(0x0001); // locked, child of the Normal style
            out.U8(static_cast<std::uint8_t>(XlsHorizontalCode(style->horizontal) | (style->wrap ? 0x08 : 0) |
                                             (XlsVerticalCode(style->vertical) << 4)));
            out.U8(0xFC); // every attribute is this format's own
            const std::uint32_t pattern = fillColour != 0 ? 1 : 0;
            const std::uint32_t fore = fillColour != 0 ? fillColour : XlsStyleSheet::kWindowText;
            out.U32(fore | std::uint32_t{XlsStyleSheet::kWindowBackground} << 7 | pattern << 16 |
                    lineStyle(borders, kBorderBottom) << 22 | lineColour(borders, kBorderBottom) << 25);
            out.U32(lineStyle(borders, kBorderTop) | lineStyle(borders, kBorderLeft) << 3 |
                    lineStyle(borders, kBorderRight) << 6 | lineColour(borders, kBorderTop) << 9 |
                    lineColour(borders, kBorderLeft) << 16 | lineColour(borders, kBorderRight) << 23);
        }
        EndBiffRecord(out, start);
    }

    std::size_t SheetEntry(ByteBuffer& out, const std::string& name) const override {
        const std::size_t start = BeginBiffRecord(out, kSheetEntry);
        const std::size_t offset = out.Size();
        out.U32(0);
        out.U8(0); // visible
        out.U8(0); // worksheet
        byteText(out, Utf8ToWindows1252(name));
        EndBiffRecord(out, start);
        return offset;
    }

    void CollectTexts(const Workbook&) override {}
    void Strings(ByteBuffer&) override {}

    void TextCell(ByteBuffer& out, std::uint16_t row, std::uint16_t column, std::uint16_t xf,
                  const std::string& text) override {
        const std::string bytes = Utf8ToWindows1252(text, kMaxCellText);
        const std::size_t start = BeginBiffRecord(out, kLabel);
        out.U16(row);
        out.U16(column);
        out.U16(xf);
        out.U16(static_cast<std::uint16_t>(bytes.size()));
        out.Bytes(bytes);
        EndBiffRecord(out, start);
    }

    void Dimensions(ByteBuffer& out, std::uint32_t firstRow, std::uint32_t rowEnd, std::uint16_t firstColumn,
                    std::uint16_t columnEnd) const override {
        const std::size_t start = BeginBiffRecord(out, kDimensions);
        out.U16(static_cast<std::uint16_t>(firstRow));
        out.U16(static_cast<std::uint16_t>(rowEnd));
        out.U16(firstColumn);
        out.U16(columnEnd);
        out.U16(0);
        EndBiffRecord(out, start);
    }

    void Window2(ByteBuffer& out, bool gridLines, bool selected) const override {
        const std::size_t start = BeginBiffRecord(out, kWindow2);
        out.U16(static_cast<std::uint16_t>(0x0034 | (gridLines ? 0x0002 : 0) | (selected ? 0x0600 : 0)));
        out.U16(0);
        out.U16(0);
        out.U32(0); // grid colour, unused with the automatic colour
        EndBiffRecord(out, start);
    }

private:
    mutable int m_styleXfsWritten = 0;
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
