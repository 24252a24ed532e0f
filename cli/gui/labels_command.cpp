#include "cli/cli_session.h"
#include "cli/command_arguments.h"
#include "cli/command_table.h"
#include "labels/ifc_labels.h"
#include "labels/osp_labels.h"
#include "labels/tail_labels.h"
#include "model/text_format.h"
#include "ui/report/label_font.h"
#include "ui/report/label_pdf.h"
#include "widgets/qt_text.h"

#include <QGuiApplication>
#include <charconv>
#include <cstdio>
#include <memory>

namespace {

// Qt's own notes (a missing runtime folder under cron, the offscreen platform's limits) would
// break the promise of one line on standard error; the command reports its failures itself.
void quietQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg)
        std::fprintf(stderr, "tessary-cli: %s\n", qPrintable(message));
}

// Fonts need a QGuiApplication; the command shows no window, so without one of its own it
// runs on the offscreen platform, display or not.
std::unique_ptr<QGuiApplication> guiApplication() {
    if (QGuiApplication::instance())
        return nullptr;
    qInstallMessageHandler(quietQtMessage);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tessary-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

std::vector<TID> idList(const std::string& text, const char* option) {
    std::vector<TID> ids;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        TID id = 0;
        const char* first = text.data() + start;
        const char* last = text.data() + comma;
        const auto result = std::from_chars(first, last, id);
        if (first == last || result.ec != std::errc{} || result.ptr != last || id <= 0)
            throw CliUsageError(std::string(option) +
                                " takes IDs above 0 separated by commas, not '" + text + "'");
        ids.push_back(id);
        start = comma + 1;
    }
    return ids;
}

// The cables of that kind named by --cables, in the order given, or every one of the site in
// node-list order for "all".
std::vector<TID> chosenCables(const TSiteData& site, const std::string& cables, TEnumNode kind) {
    const char* kindName = kind == enOSP ? "OSP" : "IFC";
    std::vector<TID> ids;
    if (cables == "all") {
        for (const TOrmNode& node : site.NodeList())
            if (node.Node == kind)
                ids.push_back(node.ID);
        return ids;
    }
    ids = idList(cables, "--cables");
    for (TID id : ids) {
        const TOrmNode* node = site.NodeByID(id);
        if (!node || node->Node != kind)
            throw CliFailure(formatText("%lld is not an %s cable of site %s",
                                        static_cast<long long>(id), kindName,
                                        site.Site().SiteSTAC.c_str()));
    }
    return ids;
}

std::vector<const TOrmPort*> chosenPorts(const TSiteData& site, const std::string& ports) {
    std::vector<const TOrmPort*> chosen;
    for (TID id : idList(ports, "--ports")) {
        const TOrmPort* port = site.PortByID(id);
        if (!port)
            throw CliFailure(formatText("%lld is not a port of site %s", static_cast<long long>(id),
                                        site.Site().SiteSTAC.c_str()));
        chosen.push_back(port);
    }
    return chosen;
}

void print(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        throw CliFailure("standard output could not be written");
}

void writePdf(const TLabelDocument& document, const std::string& file) {
    if (document.pages.empty())
        throw CliFailure("the chosen labels give no page: nothing written");
    QString error;
    if (!WriteLabelPdf(document, toQString(file), error))
        throw CliFailure(toUtf8String(error));
}

TLabelDocument ospDocument(CliSession& session, const TSiteData& site,
                           const CommandArguments& arguments, const TextWidthFn& measure) {
    osp_labels::Choice choice;
    choice.shelfNumbers = !arguments.flag("--no-shelf-numbers");
    choice.doorCableLabels = !arguments.flag("--no-door-labels");
    choice.drawerNumbers = !arguments.flag("--no-drawer-numbers");
    choice.drawerCableLabels = !arguments.flag("--no-drawer-labels");
    choice.endStacLabels = !arguments.flag("--no-end-labels");
    const std::vector<TID> cables =
        chosenCables(site, arguments.required("--cables", "ID[,ID...]|all"), enOSP);
    const osp_labels::Lists lists =
        osp_labels::BuildLabelLists(*session.connection().Client(), cables, choice);
    if (lists.queryFailed)
        throw CliFailure("the server did not answer a label query");
    return osp_labels::BuildPages(lists, choice, measure);
}

TLabelDocument ifcDocument(CliSession& session, const TSiteData& site,
                           const CommandArguments& arguments, const TextWidthFn& measure) {
    ifc_labels::Choice choice;
    choice.ifcLabels = !arguments.flag("--no-ifc-labels");
    choice.shelfNumbers = !arguments.flag("--no-shelf-numbers");
    choice.routeLabels = !arguments.flag("--no-route-labels");
    choice.faceplateNumbers = !arguments.flag("--no-faceplate-numbers");
    const std::vector<TID> cables =
        chosenCables(site, arguments.required("--cables", "ID[,ID...]|all"), enIFC);
    const ifc_labels::Lists lists =
        ifc_labels::BuildLabelLists(*session.connection().Client(), cables, choice);
    if (lists.queryFailed)
        throw CliFailure("the server did not answer a label query");
    return ifc_labels::BuildPages(lists, choice, measure);
}

TLabelDocument tailDocument(const TSiteData& site, const CommandArguments& arguments,
                            const TextWidthFn& measure) {
    tail_labels::Choice choice;
    choice.tails = !arguments.flag("--no-tails");
    choice.legends = !arguments.flag("--no-legends");
    choice.systemLegends = !arguments.flag("--no-system-legends");
    choice.positionsBothSides = !arguments.flag("--no-both-sides");
    choice.circuitNames = arguments.flag("--circuit-names");
    const std::vector<const TOrmPort*> ports =
        chosenPorts(site, arguments.required("--ports", "ID[,ID...]"));
    return tail_labels::BuildPages(ports, site, choice, measure);
}

CommandOptions optionsOf(const std::string& kind) {
    if (kind == "osp")
        return {{"-o", "--cables"},
                {"--no-shelf-numbers", "--no-door-labels", "--no-drawer-numbers",
                 "--no-drawer-labels", "--no-end-labels"}};
    if (kind == "ifc")
        return {{"-o", "--cables"},
                {"--no-ifc-labels", "--no-shelf-numbers", "--no-route-labels",
                 "--no-faceplate-numbers"}};
    if (kind == "tails")
        return {{"-o", "--ports"},
                {"--no-tails", "--no-legends", "--no-system-legends", "--no-both-sides",
                 "--circuit-names"}};
    throw CliUsageError(kind.empty() ? std::string("labels needs a kind: osp, ifc or tails")
                                     : "unknown label kind '" + kind + "' (osp, ifc or tails)");
}

int runLabels(CliSession& session, std::span<const std::string> words) {
    const std::string kind = words.empty() ? std::string() : words.front();
    const CommandArguments arguments(words.empty() ? words : words.subspan(1), optionsOf(kind));
    const std::string siteArgument = arguments.expectPositional({"SITE"}).front();
    const std::string file = arguments.required("-o", "FILE.pdf");

    const auto site = session.loadSite(siteArgument);
    const auto application = guiApplication();
    const TextWidthFn measure = LabelTextMeasure();
    TLabelDocument document;
    if (kind == "osp")
        document = ospDocument(session, *site, arguments, measure);
    else if (kind == "ifc")
        document = ifcDocument(session, *site, arguments, measure);
    else
        document = tailDocument(*site, arguments, measure);
    writePdf(document, file);

    std::string report = formatText("Pages: %zu\n", document.pages.size());
    if (kind == "tails")
        report += tail_labels::TotalLengthMessage(TapeLengthOf(document)) + "\n";
    print(report);
    return kExitSuccess;
}

} // namespace

extern const CliCommand kLabelsCommand{
    "labels",
    "labels osp SITE --cables ID[,ID...]|all -o FILE.pdf [--no-shelf-numbers] [--no-door-labels]\n"
    "         [--no-drawer-numbers] [--no-drawer-labels] [--no-end-labels]\n"
    "  labels ifc SITE --cables ID[,ID...]|all -o FILE.pdf [--no-ifc-labels] [--no-shelf-numbers]\n"
    "         [--no-route-labels] [--no-faceplate-numbers]\n"
    "  labels tails SITE --ports ID[,ID...] -o FILE.pdf [--no-tails] [--no-legends]\n"
    "         [--no-system-legends] [--no-both-sides] [--circuit-names]",
    "  Builds the labels the label dialogs build (the same texts, order and page sizes: one\n"
    "  label a page, each page the label's own paper size) and writes them to FILE.pdf as one\n"
    "  PDF, replacing an existing file whole. osp: the shelf numbers, drawer numbers, door and\n"
    "  drawer cable labels and end labels of OSP cables; ifc: the cable label pairs, shelf\n"
    "  numbers, route labels and face plate numbers of IFC cables; every kind is printed unless\n"
    "  its --no- option is given. \"all\" means every OSP (or IFC) cable of the site in node-list\n"
    "  order. tails: the tail labels, traffic legends and system legends of the ports in the\n"
    "  order given; --no-both-sides leaves the traffic half of a PRE-PATCH tail blank,\n"
    "  --circuit-names prints the circuit name on line 2 where a traffic has one.\n"
    "  Prints the number of pages and, for tails, the total label length in millimetres.\n"
    "  Exit status: 0 when written; 2 on failure: an ID that is not a cable of that kind (or a\n"
    "  port) of the site, a choice that gives no page, an unwritable file.\n",
    runLabels};
