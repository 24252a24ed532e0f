#pragma once

#include <functional>
#include <string>
#include <string_view>

/// Writes a file for every workbook writer so that the target is either left as it was or
/// replaced whole, never half-written:
/// 1. checks that the target's folder exists and can be written to (else fails with an error
///    naming the folder, before anything is written), and that the target is neither a
///    folder nor a read-only file (no write permission, or no write bit at all);
/// 2. creates a new, empty temporary file beside the target (same folder, so the rename below
///    stays on one file system) and hands its path to `write`;
/// 3. `write` writes the whole file at that path, by name (as libxlsxwriter and libzip do) or
///    through its own stream, and returns false with `error` set when it fails;
/// 4. only then the temporary file gets the mode of the file it replaces (or the usual mode of
///    a new file), is flushed to disk and renamed over the target.
/// On any failure the temporary file is removed and `error` says why; the target is untouched.
/// A symbolic link as target is kept: the file it points to is replaced.
bool WriteFileReplacing(
    const std::string& target,
    const std::function<bool(const std::string& tempPath, std::string& error)>& write,
    std::string& error);

/// `WriteFileReplacing` for content that is already in memory.
bool WriteBytesReplacing(const std::string& target, std::string_view bytes, std::string& error);
