// GS1 element strings in the bracket syntax of their human-readable form,
// "(01)09501101530003(17)260101(10)AB-123": each AI of 2 to 4 digits in
// parentheses, then its data. A parenthesis inside the data is written
// "\(" or "\)".
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct Gs1ElementString {
  // AIs and data without brackets, GS (0x1D) after each field that needs an
  // FNC1 separator (never after the last).
  std::string encoded;
  // The human-readable form: "(01)09501101530003(17)260101(10)AB-123".
  std::string shown;
  // (AI, data) in order.
  std::vector<std::pair<std::string, std::string>> elements;
};

// Empty on success; else "error: ..." naming the AI and the rule (unknown
// AI, wrong length, a character outside the AI's set, a wrong check digit
// (giving the right one), an impossible date, a missing companion AI,
// malformed brackets).
std::string parse_gs1(std::string_view text, Gs1ElementString& out);
