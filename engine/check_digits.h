// Check-digit arithmetic that several symbologies share.
#pragma once

#include "engine/helpers.h"

// (10 - weighted sum mod 10) mod 10 over the first count digits: digits at
// even positions (from 0 at the left) weigh even_weight, the others
// odd_weight. The EAN/UPC, NVE-18 and two-of-five checks are all this sum.
inline int alternating_weight_mod10(const char* digits, int count, int even_weight, int odd_weight) {
  int sum = 0;
  for (int i = 0; i < count; ++i) sum += char_value(digits[i]) * (i % 2 == 0 ? even_weight : odd_weight);
  return (10 - sum % 10) % 10;
}

// (10 - digit sum mod 10) mod 10 over the first count digits: the check
// digit of POSTNET, PLANET and Korea Post.
inline int digit_sum_mod10(const char* digits, int count) {
  return alternating_weight_mod10(digits, count, 1, 1);
}
