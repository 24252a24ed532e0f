#pragma once

#include "model/records.h"

#include <string_view>
#include <vector>

/// The record IDs of a comma-separated list as an option gives them ("12,40,7"): each a
/// whole decimal integer above 0. Throws CliUsageError naming `option` and the first word
/// that is not one (an empty word too).
std::vector<TID> ParseIdList(std::string_view list, std::string_view option);
