// tessary-server keeping no journal, built for bench/run_journal_bench.sh alone: the same
// program in every other way, so that the benchmark measures what journalling costs.
#include "server/storage/journal.h"

namespace {

const bool kKeepsNoJournal = (keepNoJournal(), true);

} // namespace
