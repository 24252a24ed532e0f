#pragma once

// Shared by the writer tests: a small workbook that exercises every feature the writers carry,
// a private temporary folder, and the outside readers (Python modules, the office suite) that
// read our files back.

#include "workbook/workbook.h"

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace writer_test {

namespace fs = std::filesystem;

constexpr std::uint32_t kYellow = 0xFFFF99;
constexpr std::uint32_t kBlue = 0x99CCFF;

/// Two sheets: a titled table with merges, sizes, fills, borders, bold and large text, numbers
/// of every storage form and texts beyond Latin-1; and a second sheet with a tall merge.
inline void BuildSample(Workbook& book) {
    StyleTable& styles = book.Styles();
    Worksheet& route = book.AddSheet("Route A-B");
    route.SetText(0, 0, "Route A-B: Exchange North");
    CellStyle title;
    title.bold = true;
    title.fontSize = 14;
    title.fill = kYellow;
    title.borders = kBorderAll;
    title.horizontal = HorizontalAlignment::Center;
    route.SetStyle({0, 0, 0, 3}, styles.Intern(title));
    route.Merge({0, 0, 0, 3});
    route.SetRowHeight(0, 24);

    CellStyle headerStyle;
    headerStyle.bold = true;
    headerStyle.fill = kBlue;
    headerStyle.borders = kBorderBottom | kBorderTop;
    const StyleId header = styles.Intern(headerStyle);
    const char* headers[] = {"Port", "Fibre", "Length", "Loss"};
    for (std::uint32_t c = 0; c < 4; ++c) {
        route.SetText(1, c, headers[c]);
        route.SetStyle({1, c, 1, c}, header);
    }
    const double numbers[][2] = {{12, -3.5}, {0, 0.1}, {1e9, 123456789.125}, {-536870912, 1.0 / 3}};
    const char* texts[][2] = {{"P1", "F1"},
                              {"Zürich Süd", "ÄÖÜ"},
                              {"Кабель 7", "x<y & \"z\""},
                              {"line one\nline two", ""}};
    CellStyle wrap;
    wrap.wrap = true;
    wrap.vertical = VerticalAlignment::Top;
    const StyleId wrapped = styles.Intern(wrap);
    for (std::uint32_t r = 0; r < 4; ++r) {
        route.SetText(2 + r, 0, texts[r][0]);
        if (texts[r][1][0] != '\0')
            route.SetText(2 + r, 1, texts[r][1]);
        route.SetNumber(2 + r, 2, numbers[r][0]);
        route.SetNumber(2 + r, 3, numbers[r][1]);
    }
    route.SetStyle({5, 0, 5, 0}, wrapped);
    route.SetRowHeight(5, 30);
    // A filled, bordered cell without a value still has to reach the file.
    CellStyle box;
    box.fill = kYellow;
    box.borders = kBorderAll;
    route.SetStyle({7, 1, 7, 2}, styles.Intern(box));
    route.SetText(8, 0, std::string(300, 'L'));
    route.SetColumnWidth(0, 90);
    route.SetColumnWidth(1, 45);
    route.SetColumnWidth(3, 45);

    Worksheet& cable = book.AddSheet("Cable 1");
    cable.SetText(0, 0, "OSP cable");
    cable.SetText(2, 0, "Side A");
    cable.Merge({2, 0, 5, 0});
    cable.SetText(4, 0, "under the merge"); // hidden, yet kept
    cable.SetNumber(2, 1, 1);
    cable.SetNumber(3, 1, 2);
    cable.SetShowGridLines(false);
}

class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        m_path = fs::temp_directory_path() / ("tessary-writers-" + std::to_string(::getpid()) +
                                              "-" + std::to_string(++counter));
        fs::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

/// Runs a shell command and returns its standard output; `status` gets its exit status.
inline std::string RunCommand(const std::string& command, int& status) {
    std::string output;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    status = ::pclose(pipe);
    return output;
}

inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

/// What read_workbook.py found in the file (`kind` xlsx, xls or ods), or a null value with
/// `error` holding the reader's complaint.
inline nlohmann::json ReadBack(const std::string& kind, const fs::path& file, std::string& error) {
    int status = 0;
    const std::string command =
        std::string(TESSARY_READER_PYTHON) + " " +
        Quoted(std::string(TESSARY_TEST_SOURCE_DIR) + "/workbook/read_workbook.py") + " " + kind +
        " " + Quoted(file.string()) + " 2>&1";
    const std::string output = RunCommand(command, status);
    if (status != 0) {
        error = output;
        return nullptr;
    }
    return nlohmann::json::parse(output);
}

} // namespace writer_test
