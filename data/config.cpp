#include "data/config.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Readers for one field each: a missing key or a value of another JSON type gives nothing,
// so the caller keeps its current value.

const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> readText(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

std::optional<int> readInt32(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value)
        return std::nullopt;
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return std::nullopt;
        return static_cast<int>(number);
    }
    if (value->is_number_integer()) {
        const auto number = value->get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(number);
    }
    return std::nullopt;
}

std::optional<bool> readBool(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

TCol readColumn(const Json& object) {
    TCol column;
    if (auto value = readInt32(object, "Index"))
        column.Index = *value;
    if (auto value = readInt32(object, "Position"))
        column.Position = *value;
    if (auto value = readInt32(object, "Width"))
        column.Width = *value;
    if (auto value = readBool(object, "Visible"))
        column.Visible = *value;
    return column;
}

// A tree without a text Name names no grid, so nothing could ever find it.
std::unique_ptr<TTree> readTree(const Json& object) {
    auto name = readText(object, "Name");
    if (!name)
        return nullptr;
    auto tree = std::make_unique<TTree>();
    tree->Name = std::move(*name);
    const Json* columns = member(object, "ColArray");
    if (columns && columns->is_array())
        for (const Json& column : *columns)
            if (column.is_object())
                tree->AddColumn(readColumn(column));
    return tree;
}

Json toJson(const TConfig& config) {
    Json trees = Json::array();
    for (const auto& tree : config.TreeArray) {
        Json columns = Json::array();
        for (const TCol& column : tree->ColArray) {
            Json entry = Json::object();
            entry["Index"] = column.Index;
            entry["Position"] = column.Position;
            entry["Width"] = column.Width;
            entry["Visible"] = column.Visible;
            columns.push_back(std::move(entry));
        }
        Json entry = Json::object();
        entry["Name"] = tree->Name;
        entry["ColArray"] = std::move(columns);
        trees.push_back(std::move(entry));
    }
    Json root = Json::object();
    root["LastUser"] = config.LastUser;
    root["Server"] = config.Server;
    root["Port"] = config.Port;
    root["TreeArray"] = std::move(trees);
    return root;
}

bool writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Where the bytes must end up: through a symbolic link to its target, so that a linked
// configuration stays linked.
fs::path resolvedTarget(const std::string& fileName) {
    fs::path path(fileName);
    std::error_code error;
    if (fs::is_symlink(path, error)) {
        fs::path target = fs::canonical(path, error);
        if (!error)
            return target;
    }
    return path;
}

// A name beside the target that no other writer uses, created exclusively.
int createTemp(const fs::path& target, fs::path& tempPath) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = target;
        tempPath += "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void syncFolder(const fs::path& target) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Writes the text to a temporary file beside the target and renames it over the target,
// so the target holds either its old or its new content, never a part of it.
bool replaceFile(const fs::path& target, const std::string& text) {
    fs::path tempPath;
    const int fd = createTemp(target, tempPath);
    if (fd < 0)
        return false;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(fd, existing.st_mode & 07777);
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tempPath.c_str());
        return false;
    }
    syncFolder(target);
    return true;
}

} // namespace

bool TConfig::Load(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        return false;
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        return false;
    const Json root =
        Json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (!root.is_object())
        return false;

    if (auto value = readText(root, "LastUser"))
        LastUser = std::move(*value);
    if (auto value = readText(root, "Server"))
        Server = std::move(*value);
    if (auto value = readText(root, "Port"))
        Port = std::move(*value);
    const Json* trees = member(root, "TreeArray");
    if (trees && trees->is_array()) {
        std::vector<std::unique_ptr<TTree>> loaded;
        for (const Json& entry : *trees)
            if (entry.is_object())
                if (auto tree = readTree(entry))
                    loaded.push_back(std::move(tree));
        TreeArray = std::move(loaded);
    }
    return true;
}

bool TConfig::Save(const std::string& fileName) const {
    std::string text;
    try {
        // Texts that are not valid UTF-8 are written with replacement characters rather
        // than losing the whole file.
        text = toJson(*this).dump(2, ' ', false, Json::error_handler_t::replace);
    } catch (...) {
        return false;
    }
    text += '\n';
    return replaceFile(resolvedTarget(fileName), text);
}

TTree* TConfig::FindTree(std::string_view name) {
    for (const auto& tree : TreeArray)
        if (tree->Name == name)
            return tree.get();
    return nullptr;
}

TTree* TConfig::AddTree(std::unique_ptr<TTree> tree) {
    if (!tree)
        return nullptr;
    TreeArray.push_back(std::move(tree));
    return TreeArray.back().get();
}
