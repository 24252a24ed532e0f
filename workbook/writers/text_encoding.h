#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// UTF-16 code units of a UTF-8 text. Ill-formed bytes become U+FFFD; at most `maxUnits`
/// units are kept, never splitting a surrogate pair.
std::u16string Utf8ToUtf16(std::string_view utf8, std::size_t maxUnits = std::u16string::npos);

/// The text in the Windows-1252 code page; a character the code page lacks becomes '?'. At most
/// `maxBytes` bytes are kept.
std::string Utf8ToWindows1252(std::string_view utf8, std::size_t maxBytes = std::string::npos);

/// The UTF-8 form of UTF-16 units; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

/// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
/// U+10FFFF).
bool IsValidUtf8(std::string_view text);

/// The UTF-8 form of Windows-1252 bytes; the code page's five unassigned bytes become U+FFFD.
std::string Windows1252ToUtf8(std::string_view bytes);

/// True when every unit is below 0x100, so the text can be stored one byte per character.
bool FitsInLatin1(std::u16string_view text);
