// Numbers as the vector writers print them: integers as they are, other
// values with enough digits to place a pixel edge exactly, no exponent.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

inline std::string vector_number(double value) {
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<long long>(value));
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  std::string number(text);
  number.erase(number.find_last_not_of('0') + 1);
  if (number.back() == '.') number.pop_back();
  return number == "-0" ? "0" : number;
}
