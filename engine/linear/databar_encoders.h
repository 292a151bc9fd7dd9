// The members of the DataBar family behind encode_databar, each taking data
// already checked.
#pragma once

#include <cstdint>
#include <string>

#include "engine/gs1/gs1_parser.h"
#include "engine/linear/databar.h"

// The GTIN forms take the first 13 digits of the GTIN-14 as a number.
DataBarSymbol encode_databar_omni(DataBarKind kind, std::int64_t gtin_value);
DataBarSymbol encode_databar_limited(std::int64_t gtin_value);

// Empty on success; else "error: ..." when the element string holds a
// character the symbol cannot encode or needs more symbol characters than a
// symbol holds.
std::string encode_databar_expanded(DataBarKind kind, const Gs1ElementString& element_string, int segments,
                                    DataBarSymbol& out);
