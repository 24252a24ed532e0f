#pragma once

#include "workbook/workbook.h"
#include "workbook/writers/byte_buffer.h"
#include "workbook/writers/xls_styles.h"

#include <cstdint>
#include <string>

// The record layout the BIFF5 and BIFF8 workbook streams share. A dialect supplies the values
// and the record parts whose encoding differs between the two versions; the layout, the
// globals' records, the cell records, the sizes and the merges are common.

/// Starts a record and returns its position, for EndBiffRecord to fill in its length.
std::size_t BeginBiffRecord(ByteBuffer& out, std::uint16_t id);
void EndBiffRecord(ByteBuffer& out, std::size_t start);

namespace biff {
constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kSubstreamGlobals = 0x0005;
constexpr std::uint16_t kSubstreamWorksheet = 0x0010;
} // namespace biff

class BiffDialect {
public:
    virtual ~BiffDialect() = default;

    /// The format's name in error messages ("Excel 97-2003").
    virtual const char* FormatName() const = 0;
    virtual std::uint32_t MaxRows() const = 0;
    /// The most bytes a record's body may hold before a CONTINUE record takes over.
    virtual std::size_t MaxRecordBody() const = 0;
    /// True when the version stores names in the Windows-1252 code page, not in UTF-16.
    virtual bool Windows1252Names() const { return false; }
    /// The version number the BOF records carry.
    virtual std::uint16_t BofVersion() const = 0;
    /// The code page the globals declare for the file's texts.
    virtual std::uint16_t CodePage() const = 0;
    /// True when the DIMENSIONS record holds its row range in 32 bits, not 16.
    virtual bool WideDimensionRows() const { return false; }

    /// What the version's BOF holds after the build and the year.
    virtual void BofRest(ByteBuffer&) const {}
    /// A font or sheet name: its one-byte length and the text in the version's encoding.
    virtual void ShortText(ByteBuffer& out, const std::string& utf8) const = 0;
    /// A style XF after its font, number format, type and alignment; `normal` for the first.
    virtual void StyleXfRest(ByteBuffer& out, bool normal) const = 0;
    /// A cell style's XF after its font, number format, type and alignment: the attribute
    /// flags, the borders and the fill.
    virtual void CellXfRest(ByteBuffer& out, const CellStyle& style,
                            std::uint8_t fillColour) const = 0;
    /// WINDOW2 after its flags and the first visible row and column: the grid colour and,
    /// where the version has them, the zoom fields.
    virtual void Window2Rest(ByteBuffer& out) const = 0;

    /// Called once before the globals with every sheet, so a shared string table can be made.
    virtual void CollectTexts(const Workbook& workbook) = 0;
    /// The shared strings at the end of the globals, if the version has them.
    virtual void Strings(ByteBuffer& out) = 0;
    /// A text cell; called in the workbook's cell order after CollectTexts.
    virtual void TextCell(ByteBuffer& out, std::uint16_t row, std::uint16_t column,
                          std::uint16_t xf, const std::string& text) = 0;
};

/// The workbook stream (globals and one worksheet substream per sheet) in the dialect's
/// version. False, with a message naming the sheet, when a sheet has more rows or columns than
/// the version holds or the workbook more cell formats.
bool BuildBiffStream(const Workbook& workbook, BiffDialect& dialect, std::string& stream,
                     std::string& error);
