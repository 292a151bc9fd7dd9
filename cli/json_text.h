// JSON string literals for the commands' --json output.
#pragma once

#include <string>
#include <string_view>

// utf8 as a quoted JSON string: quote, backslash and control characters
// escaped, everything else as it is.
std::string json_string(std::string_view utf8);
