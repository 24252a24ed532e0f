#pragma once

#include "check/fault_tree.h"

#include <functional>
#include <string>

class TSiteData;

/// Verifies the records of the loaded site and returns what it found: six sections (OSP
/// cables, IFC cables, systems, traffic, patches, broken records), each with its fixed
/// checks and their faults. Reads only the cache: sends nothing and changes nothing.
/// `stopRequested`, when given, is asked before each section; once it answers true the remaining
/// sections are skipped (a section, once begun, runs to its end).
SiteCheckResult RunSiteCheck(const TSiteData& site,
                             const std::function<bool()>& stopRequested = {});

/// The result as the plain text the window copies to the clipboard and the command-line
/// check prints: per section its name, per check its name with its count, per fault its
/// name and info; every line ends in CRLF. Empty for an empty result.
std::string SiteCheckCopyText(const SiteCheckResult& result);

/// True when any check of the result recorded a fault or a warning.
bool SiteCheckFoundFaults(const SiteCheckResult& result);
