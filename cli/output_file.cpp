#include "cli/output_file.h"

#include "cli/cli_command.h"
#include "workbook/replace_file.h"

#include <exception>

void WriteOutputFile(
    const std::string& target,
    const std::function<bool(const std::string& tempPath, std::string& error)>& write) {
    // An exception may not cross the replacement, which removes its temporary file only on
    // a returned failure; it is carried past it and thrown again.
    std::exception_ptr thrown;
    std::string error;
    const bool written = WriteFileReplacing(
        target,
        [&](const std::string& tempPath, std::string& writeError) {
            try {
                return write(tempPath, writeError);
            } catch (...) {
                thrown = std::current_exception();
                return false;
            }
        },
        error);
    if (thrown)
        std::rethrow_exception(thrown);
    if (!written)
        throw CliFailure(error.empty() ? "cannot write " + target : error);
}

void WriteOutputBytes(const std::string& target, std::string_view bytes) {
    std::string error;
    if (!WriteBytesReplacing(target, bytes, error))
        throw CliFailure(error.empty() ? "cannot write " + target : error);
}
