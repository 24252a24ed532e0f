#pragma once

#include <functional>
#include <string>
#include <string_view>

/// Writes a command's output file whole or not at all, through the workbook's file
/// replacement (workbook/replace_file.h): `write` fills the temporary file beside the target
/// (by name, as PDF and spreadsheet writers do) and returns false with `error` set when it
/// fails; only then is the file renamed into place. A failure of any step, or an exception
/// out of `write`, leaves no file behind and an existing file untouched; failures throw
/// CliFailure with the reason.
void WriteOutputFile(
    const std::string& target,
    const std::function<bool(const std::string& tempPath, std::string& error)>& write);

/// WriteOutputFile for content that is already in memory.
void WriteOutputBytes(const std::string& target, std::string_view bytes);
