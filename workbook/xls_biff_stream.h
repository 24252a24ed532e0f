#pragma once

#include "workbook/byte_buffer.h"
#include "workbook/workbook.h"
#include "workbook/xls_styles.h"

#include <cstdint>
#include <string>

// The record layout the BIFF5 and BIFF8 workbook streams share. A dialect supplies the records
// whose encoding differs between the two versions; the layout, the cell records, the sizes and
// the merges are common.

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

    virtual void Bof(ByteBuffer& out, std::uint16_t substream) const = 0;
    /// Records of the globals that come before the fonts (code page, window).
    virtual void GlobalsPrologue(ByteBuffer& out) const = 0;
    virtual void Font(ByteBuffer& out, const XlsFont& font, const std::string& name) const = 0;
    /// A style XF (`style` true) or the cell XF of a cell style.
    virtual void Xf(ByteBuffer& out, const XlsStyleSheet& sheet, std::uint16_t fontIndex,
                    const CellStyle* cellStyle, std::uint8_t fillColour, bool styleXf) const = 0;
    /// The sheet's entry in the globals; returns the position of its stream offset to patch.
    virtual std::size_t SheetEntry(ByteBuffer& out, const std::string& name) const = 0;

    /// Called once before the globals with every sheet, so a shared string table can be made.
    virtual void CollectTexts(const Workbook& workbook) = 0;
    /// The shared strings at the end of the globals, if the version has them.
    virtual void Strings(ByteBuffer& out) = 0;
    /// A text cell; called in the workbook's cell order after CollectTexts.
    virtual void TextCell(ByteBuffer& out, std::uint16_t row, std::uint16_t column, std::uint16_t xf,
                          const std::string& text) = 0;

    virtual void Dimensions(ByteBuffer& out, std::uint32_t firstRow, std::uint32_t rowEnd,
                            std::uint16_t firstColumn, std::uint16_t columnEnd) const = 0;
    virtual void Window2(ByteBuffer& out, bool gridLines, bool selected) const = 0;
};

/// The workbook stream (globals and one worksheet substream per sheet) in the dialect's
/// version. False, with a message naming the sheet, when a sheet has more rows or columns than
/// the version holds or the workbook more cell formats.
bool BuildBiffStream(const Workbook& workbook, BiffDialect& dialect, std::string& stream, std::string& error);
