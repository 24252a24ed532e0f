// Generation and export of the records workbook of a large site, against a floor measured
// in the same run: libxlsxwriter writing the same cell values, without any format, merge or
// size. Rounds interleave our work with the floor's; the median of each is reported, with the
// process's peak memory (the loaded site included).
//
// usage: bench_workbook --server HOST:PORT --user NAME [--stac STAC] [--runs N] [--out DIR]
//        < password

#include "data/connection.h"
#include "data/site_data.h"
#include "model/digest.h"
#include "workbook/generate_workbook.h"
#include "workbook/rack_cables.h"
#include "workbook/workbook.h"
#include "workbook/writers/workbook_format.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>
#include <xlsxwriter.h>

namespace {

struct Options {
    std::string server;
    std::string user;
    std::string stac = "MTC";
    std::string out = std::filesystem::temp_directory_path().string();
    int runs = 3;
};

struct QuietSink : MessageSink {
    void showMessage(std::string_view text) override {
        std::fprintf(stderr, "site: %.*s\n", int(text.size()), text.data());
    }
};

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

/// The floor: every value of every sheet through libxlsxwriter's plain cell calls.
bool writePlainXlsx(const Workbook& book, const std::string& file) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    lxw_workbook* out = workbook_new_opt(file.c_str(), &options);
    if (!out)
        return false;
    for (std::size_t index = 0; index < book.SheetCount(); ++index) {
        const Worksheet& sheet = book.Sheet(index);
        // Our names may not all be valid worksheet names; the floor's names do not matter.
        const std::string name = "S" + std::to_string(index + 1);
        lxw_worksheet* target = workbook_add_worksheet(out, name.c_str());
        for (std::uint32_t row = 0; row < sheet.RowCount(); ++row) {
            const std::vector<Cell>& cells = sheet.Row(row);
            for (std::uint32_t column = 0; column < cells.size(); ++column) {
                const Cell& cell = cells[column];
                if (cell.kind == CellKind::Text)
                    worksheet_write_string(target, row, static_cast<lxw_col_t>(column),
                                           cell.text.c_str(), nullptr);
                else if (cell.kind == CellKind::Number)
                    worksheet_write_number(target, row, static_cast<lxw_col_t>(column), cell.number,
                                           nullptr);
            }
        }
    }
    return workbook_close(out) == LXW_NO_ERROR;
}

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc)
            return std::nullopt;
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--server")
            options.server = value;
        else if (key == "--user")
            options.user = value;
        else if (key == "--stac")
            options.stac = value;
        else if (key == "--out")
            options.out = value;
        else if (key == "--runs")
            options.runs = std::max(1, std::atoi(value.c_str()));
        else
            return std::nullopt;
    }
    if (!ServerAddress::parse(options.server) || options.user.empty())
        return std::nullopt;
    return options;
}

std::size_t cellCount(const Workbook& book) {
    std::size_t cells = 0;
    for (std::size_t index = 0; index < book.SheetCount(); ++index)
        for (std::uint32_t row = 0; row < book.Sheet(index).RowCount(); ++row)
            for (const Cell& cell : book.Sheet(index).Row(row))
                cells += cell.kind != CellKind::Empty ? 1 : 0;
    return cells;
}

} // namespace

int main(int argc, char** argv) {
    const auto options = parseOptions(argc, argv);
    if (!options) {
        std::fprintf(
            stderr, "usage: bench_workbook --server HOST:PORT --user NAME [--stac STAC] [--runs N] "
                    "[--out DIR] < password\n");
        return 2;
    }
    std::string password;
    std::getline(std::cin, password);

    ClientConnection connection;
    TOrmUsers user;
    if (!connection.Connect(*ServerAddress::parse(options->server)) ||
        !connection.Client()->Login(options->user, md5Hex(password), user)) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    std::vector<TOrmSite> sites;
    if (!connection.Client()->RetrieveIList(sites, "SiteSTAC = ?", {options->stac}) ||
        sites.empty()) {
        std::fprintf(stderr, "no site %s\n", options->stac.c_str());
        return 1;
    }
    QuietSink sink;
    TSiteData site(user.ID, sites.front().ID, connection.ForCache(), sink);
    std::printf("site %s: %zu nodes, %zu ports; peak memory after loading %.0f MB\n",
                options->stac.c_str(), site.NodeList().size(), site.PortList().size(),
                peakMegabytes());

    const std::string xlsxFile = options->out + "/bench-workbook.xlsx";
    const std::string xlsFile = options->out + "/bench-workbook.xls";
    const std::string floorFile = options->out + "/bench-workbook-plain.xlsx";
    std::vector<double> generate, cableSheets, rackQueries, xlsx, xls, floor, cableXls, cableFloor;
    bool xlsxWritten = true, xlsWritten = true;
    std::string xlsxError, xlsError;
    std::size_t sheets = 0, cells = 0;
    for (int round = 0; round < options->runs; ++round) {
        auto book = std::make_unique<Workbook>();
        std::vector<std::string> messages;
        bool made = false;
        generate.push_back(
            seconds([&] { made = GenerateWorkbook(*book, site, connection.Client(), messages); }));
        if (!made) {
            std::fprintf(stderr, "generation failed: %s\n",
                         messages.empty() ? "" : messages.front().c_str());
            return 1;
        }
        {
            // The route sheets of a large site are wider than the 256 columns of the BIFF
            // formats; the cable sheets alone measure BIFF8 against the same floor.
            Workbook withoutRacks;
            cableSheets.push_back(
                seconds([&] { GenerateWorkbook(withoutRacks, site, nullptr, messages); }));
            std::string error;
            bool written = false;
            const double ours = seconds([&] {
                written =
                    WriteWorkbookFile(withoutRacks, *FormatFromName("xls"), xlsFile, 0, error);
            });
            const double plainTime = seconds([&] { writePlainXlsx(withoutRacks, floorFile); });
            if (written) {
                cableXls.push_back(ours);
                cableFloor.push_back(plainTime);
            }
        }
        std::size_t groups = 0;
        rackQueries.push_back(seconds([&] {
            groups = LoadCables(*connection.Client(),
                                LoadRackNames(*connection.Client(), site.SiteID()), site.SiteID())
                         .size();
        }));
        if (round == 0)
            std::printf("cable groups in racks: %zu\n", groups);
        sheets = book->SheetCount();
        cells = cellCount(*book);
        const double ourXlsx = seconds([&] {
            xlsxWritten = WriteWorkbookFile(*book, *FormatFromName("xlsx"), xlsxFile, 0, xlsxError);
        });
        if (xlsxWritten)
            xlsx.push_back(ourXlsx);
        bool plain = false;
        floor.push_back(seconds([&] { plain = writePlainXlsx(*book, floorFile); }));
        if (!plain) {
            std::fprintf(stderr, "the floor could not write %s\n", floorFile.c_str());
            return 1;
        }
        const double ourXls = seconds([&] {
            xlsWritten = WriteWorkbookFile(*book, *FormatFromName("xls"), xlsFile, 0, xlsError);
        });
        if (xlsWritten)
            xls.push_back(ourXls);
    }
    const double floorTime = median(floor);
    const double generateTime = median(generate);
    std::printf("workbook: %zu sheets, %zu cells with a value\n", sheets, cells);
    std::printf("%-40s %8.1f ms\n", "generate (route and cable sheets)", generateTime * 1e3);
    std::printf("%-40s %8.1f ms\n", "  of which the cable sheets", median(cableSheets) * 1e3);
    std::printf("%-40s %8.1f ms\n", "  of which the two rack queries", median(rackQueries) * 1e3);
    std::printf("%-40s %8.1f ms\n", "floor: libxlsxwriter, values only", floorTime * 1e3);
    if (xlsxWritten)
        std::printf("%-40s %8.1f ms   ratio %5.2f (goal 2.0)\n", "generate + xlsx export",
                    (generateTime + median(xlsx)) * 1e3, (generateTime + median(xlsx)) / floorTime);
    else
        std::printf("%-40s not measured: %s\n", "generate + xlsx export", xlsxError.c_str());
    if (xlsWritten)
        std::printf("%-40s %8.1f ms   ratio %5.2f (goal 1.0)\n", "xls (BIFF8) export",
                    median(xls) * 1e3, median(xls) / floorTime);
    else
        std::printf("%-40s not measured: %s\n", "xls (BIFF8) export", xlsError.c_str());
    if (!cableXls.empty())
        std::printf("%-40s %8.1f ms   floor %8.1f ms   ratio %5.2f (goal 1.0)\n",
                    "xls (BIFF8) export, cable sheets only", median(cableXls) * 1e3,
                    median(cableFloor) * 1e3, median(cableXls) / median(cableFloor));
    std::printf("%-40s %8.0f MB (goal 400)\n", "peak memory", peakMegabytes());
    for (const std::string& file : {xlsxFile, xlsFile, floorFile})
        std::filesystem::remove(file);
    connection.Client()->Logout();
    return 0;
}
