// Size arithmetic on numbers read from files: products and sums that report
// overflow instead of wrapping, so a decoder can refuse a size before it
// allocates or indexes anything with it.
#pragma once

#include <cstddef>
#include <initializer_list>

// The product of factors in result; false (result untouched) when it does
// not fit a size_t.
inline bool checked_size(std::initializer_list<size_t> factors, size_t& result) {
  size_t product = 1;
  for (const size_t factor : factors) {
    if (__builtin_mul_overflow(product, factor, &product)) return false;
  }
  result = product;
  return true;
}

// The sum of a and b in result; false (result untouched) on overflow.
inline bool checked_sum(size_t a, size_t b, size_t& result) {
  size_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return false;
  result = sum;
  return true;
}
