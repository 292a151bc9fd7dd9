// The rules an element string's data must keep: each AI's length,
// character set, check digit, dates and flags, and the associations
// between AIs.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/gs1/gs1_ai_table.h"

// The GS1 mod-10 check digit of the digits before it: from the right, the
// digits weigh 3, 1, 3, ...
int gs1_check_digit(std::string_view digits);

// Empty when the data of the AI keeps the entry's rules; else
// "error: AI (..) ..." naming the AI and the rule broken.
std::string check_gs1_data(std::string_view ai, const Gs1Ai& entry, std::string_view data);

// Empty when the AIs of an element string go together; else
// "error: ..." naming the AIs and the rule broken.
std::string check_gs1_associations(const std::vector<std::pair<std::string, std::string>>& elements);
