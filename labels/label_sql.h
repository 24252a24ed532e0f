#pragma once

#include "model/enums.h"
#include "model/records.h"

#include <initializer_list>
#include <string>
#include <vector>

// Pieces of the label queries. Only IDs and ordinals the program holds go into their texts.

/// The IDs in decimal joined by commas ("12,15,40"); empty for no IDs.
std::string NodeIDList(const std::vector<TID>& nodeIds);
/// The ordinals of the shelf types, ascending and each once, joined by commas.
std::string ShelfTypeList(std::initializer_list<TShelfType> shelfTypes);
/// The text of a number with three decimals and a "." whatever the process locale is.
std::string fixedThreeDecimals(double value);
