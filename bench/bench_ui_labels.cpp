// Measures the tail labels of 10,000 patched ports written to PDF: the label pages built from
// the cached ports (texts, measuring, layout) and drawn by the renderer, against QPdfWriter
// drawing the same texts on pages of the same sizes with no layout work, the two
// interleaved in one run; and the peak resident memory.
//
//   bench_ui_labels HOST PORT USER PASSWORD SITE_ID [PORTS]
#include "data/connection.h"
#include "data/site_data.h"
#include "edits/port_selection_rules.h"
#include "labels/tail_labels.h"
#include "model/digest.h"
#include "ui/report/label_font.h"
#include "ui/report/label_painter.h"
#include "ui/report/label_pdf.h"
#include "widgets/qt_text.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + std::char_traits<char>::length(field), nullptr, 10);
    return -1;
}

struct IgnoringSink : MessageSink {
    void showMessage(std::string_view) override {}
};

// What the floor draws: each page's size and its texts, prepared before the clock runs.
struct FloorPage {
    QPageLayout layout;
    QStringList texts;
};

std::vector<FloorPage> floorPages(const TLabelDocument& document) {
    std::vector<FloorPage> pages;
    pages.reserve(document.pages.size());
    for (const TLabelPage& page : document.pages) {
        FloorPage floor{LabelPageLayout(page), {}};
        for (const TLabelBox& box : page.boxes)
            floor.texts << toQString(box.text);
        pages.push_back(std::move(floor));
    }
    return pages;
}

qsizetype floorPdf(const std::vector<FloorPage>& pages) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kLabelDotsPerInch);
    writer.setPageLayout(pages.front().layout);
    QPainter painter(&writer);
    painter.setFont(LabelFont(9));
    bool first = true;
    for (const FloorPage& page : pages) {
        if (!first) {
            writer.setPageLayout(page.layout);
            writer.newPage();
        }
        first = false;
        int y = 100;
        for (const QString& text : page.texts) {
            painter.drawText(100, y, text);
            y += 150;
        }
    }
    painter.end();
    return pdf.size();
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: bench_ui_labels HOST PORT USER PASSWORD SITE_ID [PORTS]\n");
        return 2;
    }
    QGuiApplication application(argc, argv);
    const std::size_t wanted = argc > 6 ? std::strtoul(argv[6], nullptr, 10) : 10000;

    ClientConnection connection;
    if (!connection.Connect({argv[1], static_cast<int>(std::strtol(argv[2], nullptr, 10))})) {
        std::fprintf(stderr, "cannot reach the server\n");
        return 2;
    }
    TOrmUsers user;
    if (!connection.Client()->Login(argv[3], md5Hex(argv[4]), user)) {
        std::fprintf(stderr, "login refused\n");
        return 2;
    }
    IgnoringSink sink;
    TSiteData site(user.ID, std::strtoll(argv[5], nullptr, 10), connection.ForCache(), sink);
    std::vector<const TOrmPort*> fibres;
    for (const TOrmPort& port : site.PortList())
        if (port.PatchedToID > 0)
            fibres.push_back(&port);
    if (fibres.size() > wanted)
        fibres.resize(wanted);
    std::printf("patched ports: %zu, resident after loading the site: %ld MiB\n", fibres.size(),
                statusKiB("VmRSS:") / 1024);
    if (fibres.empty())
        return 2;

    tail_labels::Choice tailsOnly;
    tailsOnly.legends = false;
    tailsOnly.systemLegends = false;
    const TextWidthFn measure = LabelTextMeasure();
    const std::vector<FloorPage> floor =
        floorPages(tail_labels::BuildPages(fibres, site, tailsOnly, measure));

    std::vector<double> ours;
    std::vector<double> layouts;
    std::vector<double> floors;
    qsizetype ourBytes = 0;
    qsizetype floorBytes = 0;
    for (int run = 0; run < 5; ++run) {
        auto start = Clock::now();
        const TLabelDocument document =
            tail_labels::BuildPages(fibres, site, tailsOnly, LabelTextMeasure());
        layouts.push_back(millisecondsSince(start));
        ourBytes = LabelPdf(document).size();
        ours.push_back(millisecondsSince(start));

        start = Clock::now();
        floorBytes = floorPdf(floor);
        floors.push_back(millisecondsSince(start));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(floors.begin(), floors.end());
    std::sort(layouts.begin(), layouts.end());
    const double ourMedian = ours[ours.size() / 2];
    const double floorMedian = floors[floors.size() / 2];
    std::printf("tail labels to PDF: %zu pages, %.0f ms (%lld bytes); QPdfWriter floor %.0f ms "
                "(%lld bytes); "
                "ratio %.2fx (goal at most 1.5x)\n",
                floor.size(), ourMedian, static_cast<long long>(ourBytes), floorMedian,
                static_cast<long long>(floorBytes), ourMedian / floorMedian);
    std::printf("  of which the label pages (texts, measuring, layout): %.0f ms\n",
                layouts[layouts.size() / 2]);
    std::printf("peak resident memory: %ld MiB (goal under 300 MB)\n", statusKiB("VmHWM:") / 1024);
    return 0;
}
