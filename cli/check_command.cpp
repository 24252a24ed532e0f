#include "check/site_check.h"
#include "cli/cli_session.h"
#include "cli/command_arguments.h"
#include "cli/command_table.h"

#include <cstdio>

namespace {

int runCheck(CliSession& session, std::span<const std::string> words) {
    const CommandArguments arguments(words, {});
    const std::string site = arguments.expectPositional({"SITE"}).front();
    const auto cache = session.loadSite(site);
    const SiteCheckResult result = RunSiteCheck(*cache);
    const std::string text = SiteCheckCopyText(result);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return SiteCheckFoundFaults(result) ? kExitFindings : kExitSuccess;
}

} // namespace

extern const CliCommand kCheckCommand{
    "check", "check SITE",
    "  Loads the site as the desktop client's site data cache does and runs the site error\n"
    "  check. Prints the check's copy text (the text the check window copies, with CRLF line\n"
    "  ends) to standard output.\n"
    "  Exit status: 0 when no check recorded a fault, 1 when any check recorded a fault or a\n"
    "  warning, 2 on failure.\n",
    runCheck};
