#include "workbook/replace_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string quotedName(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

std::string systemError(int code) {
    return std::strerror(code);
}

fs::path folderOf(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// The file the target names, following symbolic links, so a link stays a link.
fs::path resolvedTarget(const fs::path& target) {
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(target, error))) {
        const fs::path resolved = fs::weakly_canonical(target, error);
        if (!error)
            return resolved;
    }
    return target;
}

bool checkFolder(const fs::path& target, std::string& error) {
    const fs::path folder = folderOf(target);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "The folder " + quotedName(folder) + " does not exist.";
        return false;
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error =
            "Cannot write to the folder " + quotedName(folder) + ": " + systemError(errno) + ".";
        return false;
    }
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0)
        return true;
    if (S_ISDIR(existing.st_mode)) {
        error = quotedName(target) + " is a folder.";
        return false;
    }
    // A file made read-only is kept, as a folder is: the replacement would otherwise go
    // through, since it needs only the folder to be writable. No write bit at all counts as
    // read-only for every user, the superuser too.
    const bool noWriteBit = (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (noWriteBit || ::access(target.c_str(), W_OK) != 0) {
        error = quotedName(target) + " is read-only.";
        return false;
    }
    return true;
}

// A name beside the target that no other writer uses, created exclusively.
bool createTemp(const fs::path& target, fs::path& tempPath, std::string& error) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = target;
        tempPath += "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    error = "Cannot create a file in the folder " + quotedName(folderOf(target)) + ": " +
            systemError(errno) + ".";
    return false;
}

// The mode the finished file gets: the replaced file's, or what a new file gets under the umask.
mode_t finalMode(const fs::path& target) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool syncPath(const fs::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

} // namespace

bool WriteFileReplacing(
    const std::string& targetName,
    const std::function<bool(const std::string& tempPath, std::string& error)>& write,
    std::string& error) {
    error.clear();
    if (targetName.empty()) {
        error = "No file name given.";
        return false;
    }
    const fs::path target = resolvedTarget(targetName);
    if (!checkFolder(target, error))
        return false;
    fs::path tempPath;
    if (!createTemp(target, tempPath, error))
        return false;
    const mode_t mode = finalMode(target);

    bool ok = write(tempPath.string(), error);
    if (ok && error.empty() && !fs::exists(tempPath))
        error = "The file was not written.";
    ok = ok && error.empty();
    if (ok && (::chmod(tempPath.c_str(), mode) != 0 || !syncPath(tempPath, O_RDONLY)))
        error = "Cannot write " + quotedName(target) + ": " + systemError(errno) + ".";
    ok = ok && error.empty();
    if (ok && ::rename(tempPath.c_str(), target.c_str()) != 0)
        error = "Cannot replace " + quotedName(target) + ": " + systemError(errno) + ".";
    ok = ok && error.empty();
    if (!ok) {
        if (error.empty())
            error = "Cannot write " + quotedName(target) + ".";
        ::unlink(tempPath.c_str());
        return false;
    }
    syncPath(folderOf(target), O_RDONLY | O_DIRECTORY);
    return true;
}

bool WriteBytesReplacing(const std::string& target, std::string_view bytes, std::string& error) {
    return WriteFileReplacing(
        target,
        [bytes, &target](const std::string& tempPath, std::string& writeError) {
            const int fd = ::open(tempPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0) {
                writeError = "Cannot write " + quotedName(target) + ": " + systemError(errno) + ".";
                return false;
            }
            std::size_t written = 0;
            while (written < bytes.size()) {
                const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
                if (count < 0 && errno == EINTR)
                    continue;
                if (count <= 0) {
                    writeError =
                        "Cannot write " + quotedName(target) + ": " + systemError(errno) + ".";
                    ::close(fd);
                    return false;
                }
                written += static_cast<std::size_t>(count);
            }
            if (::close(fd) != 0) {
                writeError = "Cannot write " + quotedName(target) + ": " + systemError(errno) + ".";
                return false;
            }
            return true;
        },
        error);
}
