#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// One stream of a compound file: its name (at most 31 characters, ASCII) and its bytes.
struct CompoundStream {
    std::string name;
    std::string_view bytes;
};

/// Receives the file in order, in pieces of any size.
using ByteSink = std::function<void(std::string_view)>;

/// Writes an OLE2 compound file (version 3, 512-byte sectors) holding the streams in its root
/// storage, as the binary spreadsheet formats need them: streams of 4096 bytes or more in
/// sectors of their own, smaller ones in the mini stream, the allocation table extended
/// through further table sectors when it outgrows the header. The output depends only on the
/// streams (no time stamps), so equal input gives equal files.
void WriteCompoundFile(const std::vector<CompoundStream>& streams, const ByteSink& sink);

/// Writes the compound file to `target` through `WriteFileReplacing`: the target is replaced
/// whole or left as it was; false with `error` set on failure.
bool WriteCompoundFileReplacing(const std::string& target,
                                const std::vector<CompoundStream>& streams, std::string& error);
