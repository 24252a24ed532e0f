#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// One column of a stored grid layout.
struct TCol {
    int Index = 0;    // the column's identity in the grid's column table
    int Position = 0; // where the user placed it
    int Width = 0;    // pixels
    bool Visible = true;
};

/// The stored layout of one grid, named by the grid's object name.
struct TTree {
    std::string Name;
    std::vector<TCol> ColArray;

    int ColumnCount() const { return static_cast<int>(ColArray.size()); }
    void ClearColumns() { ColArray.clear(); }
    void AddColumn(const TCol& column) { ColArray.push_back(column); }
};

/// What the client remembers between runs ("Config.json" in the working directory).
class TConfig {
public:
    std::string LastUser;
    std::string Server; // carried through unchanged, not used for the connection
    std::string Port;   // carried through unchanged, not used for the connection
    std::vector<std::unique_ptr<TTree>> TreeArray;

    /// Fills the object from the file when it exists. Comments are ignored, and so are
    /// unknown keys and values of the wrong JSON type (field by field). False when the file
    /// is missing or cannot be parsed; the object then keeps what it held.
    bool Load(const std::string& fileName);
    /// Writes the whole object, indented, keys in their fixed order. The file is replaced
    /// atomically (written beside it, then renamed), so a failed write never truncates it.
    bool Save(const std::string& fileName) const;

    /// The first tree whose Name equals `name` exactly, or null.
    TTree* FindTree(std::string_view name);
    /// Appends the tree; the configuration owns it from then on. Returns it.
    TTree* AddTree(std::unique_ptr<TTree> tree);
};

inline constexpr const char* kConfigFileName = "Config.json";
