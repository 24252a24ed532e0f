/*
 * Supplies the BIFF8 side of the shared stream builder, above all the shared string table, and
 * wraps the result in a compound file. The table works in three steps that must run in this order:
 * CollectTexts numbers the distinct texts and notes one number per text cell, Strings writes the
 * table into the globals, and TextCell then hands out the noted numbers one by one. The dialect
 * carries that state through the build, so one object serves one workbook stream.
 */
#include "workbook/writers/xls_biff8_writer.h"

#include "workbook/writers/compound_file.h"
#include "workbook/writers/text_encoding.h"
#include "workbook/writers/xls_biff_stream.h"

#include <string_view>
#include <unordered_map>

namespace {

constexpr std::uint16_t kSharedStrings = 0x00FC;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kStringIndex = 0x00FF;
constexpr std::uint16_t kTextCell = 0x00FD;

constexpr std::size_t kMaxBody = 8224;
constexpr std::size_t kMaxCellUnits = 32767;

class Biff8Dialect final : public BiffDialect {
public:
    const char* FormatName() const override { return "Excel 97-2003"; }
    std::uint32_t MaxRows() const override { return 65536; }
    std::size_t MaxRecordBody() const override { return kMaxBody; }
    std::uint16_t BofVersion() const override { return 0x0600; }
    std::uint16_t CodePage() const override { return 1200; } // UTF-16
    bool WideDimensionRows() const override { return true; }

    void BofRest(ByteBuffer& out) const override {
        out.U32(0);      // file history
        out.U32(0x0006); // lowest version that can read the file
    }

    // At most 255 UTF-16 units with a one-byte length and the compression flag: one byte a
    // character when every one fits in Latin-1.
    void ShortText(ByteBuffer& out, const std::string& utf8) const override {
        const std::u16string text = Utf8ToUtf16(utf8, 255);
        out.U8(static_cast<std::uint8_t>(text.size()));
        const bool wide = !FitsInLatin1(text);
        out.U8(wide ? 1 : 0);
        for (const char16_t unit : text) {
            if (wide)
                out.U16(unit);
            else
                out.U8(static_cast<std::uint8_t>(unit));
        }
    }

    void StyleXfRest(ByteBuffer& out, bool normal) const override {
        out.U8(0);
        out.U8(0);
        out.U8(normal ? 0x00 : 0xF4);
        out.U32(0);
        out.U32(0);
        out.U16(0x20C0);
    }

    void CellXfRest(ByteBuffer& out, const CellStyle& style,
                    std::uint8_t fillColour) const override {
        const std::uint8_t borders = style.borders;
        out.U8(0);
        out.U8(0);
        out.U8(0xFC); // every attribute is this format's own
        // Line styles take 4 bits here and colours 7: left, right, top and bottom styles from bits
        // 0, 4, 8 and 12, then the left and right colours from 16 and 23. The top and bottom
        // colours no longer fit and go into the next word, with the fill pattern from bit 26.
        out.U32(
            XlsLineStyle(borders, kBorderLeft) | XlsLineStyle(borders, kBorderRight) << 4 |
            XlsLineStyle(borders, kBorderTop) << 8 | XlsLineStyle(borders, kBorderBottom) << 12 |
            XlsLineColour(borders, kBorderLeft) << 16 | XlsLineColour(borders, kBorderRight) << 23);
        const std::uint32_t pattern = fillColour != 0 ? 1 : 0;
        out.U32(XlsLineColour(borders, kBorderTop) | XlsLineColour(borders, kBorderBottom) << 7 |
                pattern << 26);
        // As the pattern is 0 without a fill, the window text colour here is only a neutral filler
        // for the foreground field.
        const std::uint16_t fore = fillColour != 0 ? fillColour : XlsStyleSheet::kWindowText;
        out.U16(static_cast<std::uint16_t>(fore | XlsStyleSheet::kWindowBackground << 7));
    }

    void Window2Rest(ByteBuffer& out) const override {
        out.U32(0x40); // the automatic grid colour's index
        out.U16(0);
        out.U16(0);
        out.U32(0);
    }

    void CollectTexts(const Workbook& workbook) override {
        // Maps each text to its place in m_unique. Cells holding "a", "b", "a" give m_unique {a,
        // b} and m_cellStrings {0, 1, 0}. Texts are compared whole, before Strings cuts them, so
        // two that differ only past the cut keep separate entries.
        std::unordered_map<std::string_view, std::uint32_t> indexOf;
        for (std::size_t s = 0; s < workbook.SheetCount(); ++s) {
            const Worksheet& sheet = workbook.Sheet(s);
            for (std::uint32_t row = 0; row < sheet.RowCount(); ++row) {
                for (const Cell& cell : sheet.Row(row)) {
                    if (cell.kind != CellKind::Text)
                        continue;
                    const auto [it, added] =
                        indexOf.try_emplace(cell.text, static_cast<std::uint32_t>(m_unique.size()));
                    if (added)
                        m_unique.push_back(cell.text);
                    m_cellStrings.push_back(it->second);
                }
            }
        }
    }

    void Strings(ByteBuffer& out) override {
        // Strings are indexed in buckets of at least 8, larger once there are more than 1024 so
        // that at most 128 buckets result: 2000 strings give 2127 / 128 = 16 per bucket and 125
        // buckets. The index body thus stays within 2 + 128 * 8 = 1026 bytes and needs no
        // continuation.
        const std::size_t perBucket = std::max<std::size_t>(8, (m_unique.size() + 127) / 128);
        std::vector<std::pair<std::uint32_t, std::uint16_t>> buckets;
        std::size_t record = BeginBiffRecord(out, kSharedStrings);
        out.U32(static_cast<std::uint32_t>(m_cellStrings.size()));
        out.U32(static_cast<std::uint32_t>(m_unique.size()));
        // Bytes left in the current record's body; the 4 is the header of id and length. Both
        // lambdas follow `record`, so after continueRecord the room is that of the new record.
        const auto room = [&] { return kMaxBody - (out.Size() - record - 4); };
        const auto continueRecord = [&] {
            EndBiffRecord(out, record);
            record = BeginBiffRecord(out, kContinue);
        };
        std::string bytes;
        for (std::size_t i = 0; i < m_unique.size(); ++i) {
            const std::u16string text = Utf8ToUtf16(m_unique[i], kMaxCellUnits);
            const bool wide = !FitsInLatin1(text);
            const std::size_t unit = wide ? 2 : 1;
            // A string's length and flags never part from its first character.
            if (room() < 3 + (text.empty() ? 0 : unit))
                continueRecord();
            // The place is taken after any move to a new record, so it is where the string really
            // begins. Each bucket holds the position in the whole stream and the offset from its
            // record's header; the first string has offset 4 + 8 = 12.
            if (i % perBucket == 0)
                buckets.emplace_back(static_cast<std::uint32_t>(out.Size()),
                                     static_cast<std::uint16_t>(out.Size() - record));
            out.U16(static_cast<std::uint16_t>(text.size()));
            out.U8(wide ? 1 : 0);
            for (std::size_t done = 0; done < text.size();) {
                // Only whole characters are placed, so a wide string may leave one byte of a
                // record unused. A wide text of 5000 units starting a fresh record has 8221 bytes
                // after its length and flags, which takes 4110 units; the other 890 follow in a
                // continuation after its flags byte.
                const std::size_t fit = room() / unit;
                if (fit == 0) {
                    // The rest of the string goes on in the next record after a new flags byte.
                    continueRecord();
                    out.U8(wide ? 1 : 0);
                    continue;
                }
                const std::size_t count = std::min(fit, text.size() - done);
                bytes.clear();
                for (std::size_t k = done; k < done + count; ++k) {
                    bytes.push_back(static_cast<char>(text[k] & 0xFF));
                    if (wide)
                        bytes.push_back(static_cast<char>(text[k] >> 8));
                }
                out.Bytes(bytes);
                done += count;
            }
        }
        EndBiffRecord(out, record);

        const std::size_t start = BeginBiffRecord(out, kStringIndex);
        out.U16(static_cast<std::uint16_t>(perBucket));
        for (const auto& [position, offset] : buckets) {
            out.U32(position);
            out.U16(offset);
            out.U16(0);
        }
        EndBiffRecord(out, start);
    }

    void TextCell(ByteBuffer& out, std::uint16_t row, std::uint16_t column, std::uint16_t xf,
                  const std::string&) override {
        const std::size_t start = BeginBiffRecord(out, kTextCell);
        out.U16(row);
        out.U16(column);
        out.U16(xf);
        // Takes the next noted number and ignores the text passed in. The calls must therefore
        // match CollectTexts's walk by sheet, row and column; one call too many or too few would
        // shift every later cell to another string.
        out.U32(m_cellStrings[m_nextCell++]);
        EndBiffRecord(out, start);
    }

private:
    // Views into the workbook's cell texts, not copies: the workbook must stay alive and unchanged
    // until Strings has run.
    std::vector<std::string_view> m_unique;
    // One entry per text cell, repeats included; its size is the total count that Strings writes
    // ahead of the distinct count.
    std::vector<std::uint32_t> m_cellStrings;
    std::size_t m_nextCell = 0;
};

} // namespace

bool BuildXlsBiff8(const Workbook& workbook, std::string& stream, std::string& error) {
    // A new dialect for each build, since the collected strings and the cell cursor are not reset.
    Biff8Dialect dialect;
    return BuildBiffStream(workbook, dialect, stream, error);
}

bool WriteXls(const Workbook& workbook, const std::string& fileName, std::string& error) {
    std::string stream;
    if (!BuildXlsBiff8(workbook, stream, error))
        return false;
    return WriteCompoundFileReplacing(fileName, {{"Workbook", stream}}, error);
}
