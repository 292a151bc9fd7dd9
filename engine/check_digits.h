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

// (10 - sum mod 10) mod 10 over the first count digits, where the rightmost
// digit and every second one to its left count doubled, a doubled value
// above 9 by its digit sum (2d - 9), and the others count once.
inline int doubled_alternate_mod10(const char* digits, int count) {
  int sum = 0;
  for (int i = 0; i < count; ++i) {
    int value = char_value(digits[i]);
    bool doubled = (count - 1 - i) % 2 == 0;
    sum += doubled ? (value < 5 ? 2 * value : 2 * value - 9) : value;
  }
  return (10 - sum % 10) % 10;
}

// Sum of the first count digits weighted from the rightmost one leftwards
// with first_weight, first_weight + 1, ... last_weight, then first_weight
// again.
inline int cycling_weight_sum(const char* digits, int count, int first_weight, int last_weight) {
  int cycle = last_weight - first_weight + 1;
  int sum = 0;
  for (int i = 0; i < count; ++i) sum += char_value(digits[i]) * (first_weight + (count - 1 - i) % cycle);
  return sum;
}

// A cyclic redundancy check fed one bit at a time, first bit the highest
// power: remainder() is the remainder of the bits followed by degree zero
// bits, divided modulo 2 by the generator x^degree + low_terms.
class CrcRegister {
 public:
  CrcRegister(unsigned low_terms, int degree) : low_terms_(low_terms), degree_(degree) {}

  void push(bool bit) {
    bool carry = ((remainder_ >> (degree_ - 1)) & 1u) != (bit ? 1u : 0u);
    remainder_ = (remainder_ << 1) & ((1u << degree_) - 1);
    if (carry) remainder_ ^= low_terms_;
  }

  // Bit k of the remainder, counted from the highest power (k = 0).
  bool remainder_bit(int k) const { return ((remainder_ >> (degree_ - 1 - k)) & 1u) != 0; }

 private:
  unsigned low_terms_;
  int degree_;
  unsigned remainder_ = 0;
};
