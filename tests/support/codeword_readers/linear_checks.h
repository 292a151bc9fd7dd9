// Checks what a linear symbol's bars carry where it is easily read: Code
// 128's modulo 103 check character (Code 128, EAN-128, NVE-18), and the
// check digit of EAN-13, EAN-8, UPC-A and UPC-E read from the digits'
// patterns. Each returns an empty text when the check passes, else the
// fault.
#pragma once

#include <string>
#include <vector>

#include "engine/linear/code128_plan.h"
#include "tests/support/codeword_readers/symbol_rows.h"

namespace codeword_readers {
namespace linear_detail {

// The widths of the bars and spaces of a row, from its first bar to its
// last.
inline std::vector<int> element_widths(const std::string& row) {
  std::vector<int> widths;
  const std::size_t first = row.find('1'), last = row.rfind('1');
  if (first == std::string::npos) return widths;
  for (std::size_t at = first; at <= last;) {
    std::size_t end = at;
    while (end <= last && row[end] == row[at]) ++end;
    widths.push_back(static_cast<int>(end - at));
    at = end;
  }
  return widths;
}

constexpr int CODE128_ELEMENTS = 6;
constexpr int CODE128_STOP_ELEMENTS = 7;
constexpr int CODE128_MODULUS = 103;

inline int code128_value(const std::vector<int>& widths, std::size_t from, int count) {
  std::string pattern;
  for (int k = 0; k < count; ++k) pattern += static_cast<char>('0' + widths[from + k]);
  for (int value = 0; value <= CODE128_STOP; ++value)
    if (pattern == code128_patterns[value]) return value;
  return -1;
}

// The digit patterns of the EAN/UPC family, 7 modules each: L (odd
// parity), G (even parity: R reversed) and R (L's complement).
constexpr int EAN_L[10] = {0x0D, 0x19, 0x13, 0x3D, 0x23, 0x31, 0x2F, 0x3B, 0x37, 0x0B};
constexpr int DIGIT_MODULES = 7;

inline int reversed7(int bits) {
  int out = 0;
  for (int k = 0; k < DIGIT_MODULES; ++k) out |= (bits >> k & 1) << (DIGIT_MODULES - 1 - k);
  return out;
}

// A digit and its parity, 'L', 'G' or 'R'; digit -1 when no pattern fits.
struct EanDigit {
  int digit = -1;
  char set = '?';
};

inline EanDigit ean_digit(const std::string& row, std::size_t at) {
  if (at + DIGIT_MODULES > row.size()) return {};
  int bits = 0;
  for (int k = 0; k < DIGIT_MODULES; ++k) bits = bits << 1 | (row[at + k] == '1' ? 1 : 0);
  for (int d = 0; d < 10; ++d) {
    if (bits == EAN_L[d]) return {d, 'L'};
    if (bits == (~EAN_L[d] & 0x7F)) return {d, 'R'};
    if (bits == reversed7(~EAN_L[d] & 0x7F)) return {d, 'G'};
  }
  return {};
}

// The first digit of an EAN-13 by the parities of its left six digits.
constexpr const char* EAN13_PARITIES[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                            "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
// UPC-E's check digit by the parities of its six digits, number system 0
// (number system 1 swaps L and G).
constexpr const char* UPCE_PARITIES[10] = {"GGGLLL", "GGLGLL", "GGLLGL", "GGLLLG", "GLGGLL",
                                           "GLLGGL", "GLLLGG", "GLGLGL", "GLGLLG", "GLLGLG"};

// (10 - the sum of the digits weighted 3, 1, 3, ... from the right) mod 10.
inline int gtin_check_digit(const std::string& digits) {
  int sum = 0;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    const int weight = (digits.size() - k) % 2 == 1 ? 3 : 1;
    sum += weight * (digits[k] - '0');
  }
  return (10 - sum % 10) % 10;
}

// Reads count digits from at, each pattern of the given sets, appending
// them and their parities.
inline bool read_digits(const std::string& row, std::size_t& at, int count, const std::string& sets, std::string& digits,
                        std::string& parities) {
  for (int k = 0; k < count; ++k, at += DIGIT_MODULES) {
    const EanDigit d = ean_digit(row, at);
    if (d.digit < 0 || sets.find(d.set) == std::string::npos) return false;
    digits += static_cast<char>('0' + d.digit);
    parities += d.set;
  }
  return true;
}

inline bool guard_at(const std::string& row, std::size_t& at, const char* guard) {
  const std::string g(guard);
  if (row.compare(at, g.size(), g) != 0) return false;
  at += g.size();
  return true;
}

// EAN-13 (and UPC-A, an EAN-13 whose first digit is 0) or EAN-8 from the
// first bar: the digits with their check digit, or empty.
inline std::string ean_digits(const std::string& row, std::size_t start, int left_digits) {
  std::size_t at = start;
  std::string digits, parities;
  if (!guard_at(row, at, "101") || !read_digits(row, at, left_digits, "LG", digits, parities) ||
      !guard_at(row, at, "01010") || !read_digits(row, at, left_digits, "R", digits, parities) ||
      !guard_at(row, at, "101"))
    return {};
  if (left_digits == 4) return parities.substr(0, 4) == "LLLL" ? digits : std::string();
  for (int first = 0; first < 10; ++first)
    if (parities.substr(0, 6) == EAN13_PARITIES[first]) return static_cast<char>('0' + first) + digits;
  return {};
}

// UPC-E's six digits expanded to the UPC-A digits they stand for, without
// the check digit.
inline std::string upce_expanded(char number_system, const std::string& d) {
  const std::string head(1, number_system);
  switch (d[5]) {
    case '0': case '1': case '2': return head + d.substr(0, 2) + d[5] + "0000" + d.substr(2, 3);
    case '3': return head + d.substr(0, 3) + "00000" + d.substr(3, 2);
    case '4': return head + d.substr(0, 4) + "00000" + d[4];
    default: return head + d.substr(0, 5) + "0000" + d[5];
  }
}

}  // namespace linear_detail

inline std::string code128_check_fault(const SymbolRows& rows) {
  using namespace linear_detail;
  if (rows.empty()) return "Code 128: no row";
  const std::vector<int> widths = element_widths(rows[0]);
  // The stop pattern's last bar ends the row: its 7 elements are odd in
  // number, so the run ends on a bar. Empty data (allowed when asked for)
  // leaves the start and check characters alone.
  if (widths.size() < CODE128_STOP_ELEMENTS + 2 * CODE128_ELEMENTS ||
      (widths.size() - CODE128_STOP_ELEMENTS) % CODE128_ELEMENTS != 0)
    return "Code 128: " + std::to_string(widths.size()) + " bars and spaces are no whole symbol";
  const std::size_t characters = (widths.size() - CODE128_STOP_ELEMENTS) / CODE128_ELEMENTS;
  std::vector<int> values;
  for (std::size_t k = 0; k < characters; ++k) values.push_back(code128_value(widths, k * CODE128_ELEMENTS, CODE128_ELEMENTS));
  if (code128_value(widths, characters * CODE128_ELEMENTS, CODE128_STOP_ELEMENTS) != CODE128_STOP)
    return "Code 128: no stop pattern";
  for (std::size_t k = 0; k < characters; ++k)
    if (values[k] < 0 || values[k] >= CODE128_STOP) return "Code 128: symbol " + std::to_string(k + 1) + " is no character";
  if (values[0] < CODE128_START_A) return "Code 128: no start character";
  long sum = values[0];
  for (std::size_t k = 1; k + 1 < characters; ++k) sum += static_cast<long>(k) * values[k];
  if (sum % CODE128_MODULUS != values.back())
    return "Code 128: the check character is " + std::to_string(values.back()) + ", not " +
           std::to_string(sum % CODE128_MODULUS);
  return {};
}

// EAN-13 or EAN-8 (ean8_allowed), or UPC-A: the main symbol from the
// first bar, any add-on after it left alone.
inline std::string ean_check_fault(const SymbolRows& rows, bool ean8_allowed) {
  using namespace linear_detail;
  if (rows.empty()) return "EAN: no row";
  const std::size_t start = rows[0].find('1');
  if (start == std::string::npos) return "EAN: no bars";
  // Two or five digits make an add-on alone (its guard 1011, 20 or 47
  // modules wide): no check digit to read.
  const std::size_t span = rows[0].rfind('1') - start + 1;
  if (rows[0].compare(start, 4, "1011") == 0 && (span == 20 || span == 47)) return {};
  std::string digits = ean_digits(rows[0], start, 6);
  if (digits.empty() && ean8_allowed) digits = ean_digits(rows[0], start, 4);
  if (digits.empty()) return "EAN: the bars are no EAN-13, UPC-A or EAN-8";
  if (gtin_check_digit(digits.substr(0, digits.size() - 1)) != digits.back() - '0')
    return "EAN: the check digit of " + digits + " is wrong";
  return {};
}

inline std::string upce_check_fault(const SymbolRows& rows) {
  using namespace linear_detail;
  if (rows.empty()) return "UPC-E: no row";
  std::size_t at = rows[0].find('1');
  if (at == std::string::npos) return "UPC-E: no bars";
  std::string digits, parities;
  if (!guard_at(rows[0], at, "101") || !read_digits(rows[0], at, 6, "LG", digits, parities) ||
      !guard_at(rows[0], at, "010101"))
    return "UPC-E: the bars are no UPC-E";
  for (int system = 0; system < 2; ++system)
    for (int check = 0; check < 10; ++check) {
      std::string expected = UPCE_PARITIES[check];
      if (system == 1)
        for (char& p : expected) p = p == 'L' ? 'G' : 'L';
      if (parities != expected) continue;
      const std::string upca = upce_expanded(static_cast<char>('0' + system), digits);
      if (gtin_check_digit(upca) != check) return "UPC-E: the check digit of " + digits + " is wrong";
      return {};
    }
  return "UPC-E: the parities " + parities + " give no check digit";
}

}  // namespace codeword_readers
