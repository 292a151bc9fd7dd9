#include "engine/linear/plessey.h"

#include <cstring>
#include <iterator>

#include "engine/check_digits.h"
#include "engine/helpers.h"
#include "engine/result.h"

namespace {

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
constexpr char DIGITS[] = "0123456789";

// The value's four bits, least significant first, each bit a bar-space pair:
// 0 as "13", 1 as "31". 16 modules.
constexpr const char* plessey_patterns[] = {
    "13131313", "31131313", "13311313", "31311313", "13133113", "31133113", "13313113", "31313113",
    "13131331", "31131331", "13311331", "31311331", "13133131", "31133131", "13313131", "31313131"};

// The digit's four bits, most significant first, each bit a bar-space pair:
// 0 as "12", 1 as "21". 12 modules.
constexpr const char* msi_patterns[] = {
    "12121212", "12121221", "12122112", "12122121", "12211212",
    "12211221", "12212112", "12212121", "21121212", "21121221"};

static_assert(std::size(plessey_patterns) == std::size(HEX_DIGITS) - 1);
static_assert(std::size(msi_patterns) == std::size(DIGITS) - 1);

constexpr const char* CHECK_BIT_PAIRS[] = {"13", "31"};

// x^8 + x^7 + x^6 + x^5 + x^3 + 1.
constexpr unsigned PLESSEY_CRC_LOW_TERMS = 0xE9;
constexpr int PLESSEY_CRC_BITS = 8;

enum class Check { none, crc8, mod10, mod11 };

// A length limit and the message of data past it.
struct LengthLimit {
  std::size_t max_length;
  const char* too_long_message;
};

// One member of the family. Data must pass both length limits, in order.
struct PlesseyVariant {
  const char* charset;
  const char* const* patterns;
  const char* start;
  const char* stop;
  LengthLimit accepted;
  LengthLimit fits_row;
  Check checks[2];
};

constexpr char MSI_START[] = "21";  // a wide bar and a narrow space
constexpr char MSI_STOP[] = "121";
constexpr LengthLimit MSI_LIMIT = {55, "error: input too long(<=55)"};
constexpr LengthLimit MSI_MOD11_LIMIT = {55, "error: input too long(<55)"};

// 16 + 16 x length + 32 + 19 modules: 58 characters fill 995 of the row's
// 1000, 59 would pass it.
constexpr PlesseyVariant PLESSEY = {HEX_DIGITS, plessey_patterns, "31311331", "331311313",
                                    {65, "error: input too long(<=65)"}, {58, "error: input too long(<=58)"},
                                    {Check::crc8, Check::none}};
constexpr PlesseyVariant MSI = {DIGITS, msi_patterns, MSI_START, MSI_STOP, MSI_LIMIT, MSI_LIMIT, {Check::none, Check::none}};
constexpr PlesseyVariant MSI_MOD10 = {DIGITS, msi_patterns, MSI_START, MSI_STOP, MSI_LIMIT, MSI_LIMIT,
                                      {Check::mod10, Check::none}};
constexpr PlesseyVariant MSI_MOD10_MOD10 = {DIGITS, msi_patterns, MSI_START, MSI_STOP, MSI_LIMIT, MSI_LIMIT,
                                            {Check::mod10, Check::mod10}};
constexpr PlesseyVariant MSI_MOD11 = {DIGITS, msi_patterns, MSI_START, MSI_STOP, MSI_MOD11_LIMIT, MSI_MOD11_LIMIT,
                                      {Check::mod11, Check::none}};
constexpr PlesseyVariant MSI_MOD11_MOD10 = {DIGITS, msi_patterns, MSI_START, MSI_STOP, MSI_MOD11_LIMIT, MSI_MOD11_LIMIT,
                                            {Check::mod11, Check::mod10}};

int msi_mod10_check(const char* text) {
  return doubled_alternate_mod10(text, static_cast<int>(std::strlen(text)));
}

// 0 to 10.
int msi_mod11_check(const char* text) {
  return (11 - cycling_weight_sum(text, static_cast<int>(std::strlen(text)), 2, 7) % 11) % 11;
}

// The cyclic check over the characters' bits, least significant first; each
// check bit is appended as a bar-space pair.
void append_plessey_check_bits(const char* data, Pattern& pattern) {
  CrcRegister crc(PLESSEY_CRC_LOW_TERMS, PLESSEY_CRC_BITS);
  for (const char* c = data; *c; ++c)
    for (int bit = 0; bit < 4; ++bit) crc.push((char_position(HEX_DIGITS, *c) >> bit) & 1);
  for (int k = 0; k < PLESSEY_CRC_BITS; ++k) concat_text(pattern, CHECK_BIT_PAIRS[crc.remainder_bit(k)]);
}

// Appends a check value's digits (10 as "1" and "0") to shown and their
// patterns to the pattern.
void append_check_digits(int value, char* shown, Pattern& pattern) {
  char digits[3] = {};
  if (value == 10)
    std::strcpy(digits, "10");
  else
    digits[0] = value_char(value);
  concat_text(shown, DATA_TEXT_SIZE, digits);
  for (const char* digit = digits; *digit; ++digit) append_pattern(DIGITS, msi_patterns, *digit, pattern);
}

// Each check is computed over shown: the data and the check digits before it.
void append_check(Check check, char* shown, Pattern& pattern) {
  if (check == Check::crc8) append_plessey_check_bits(shown, pattern);
  if (check == Check::mod10) append_check_digits(msi_mod10_check(shown), shown, pattern);
  if (check == Check::mod11) append_check_digits(msi_mod11_check(shown), shown, pattern);
}

int encode_variant(BarcodeSymbol& symbol, const char* data, const PlesseyVariant& code) {
  for (const LengthLimit& limit : {code.accepted, code.fits_row})
    if (std::strlen(data) > limit.max_length) return fail(symbol, RESULT_TOO_LONG, limit.too_long_message);
  if (check_charset(code.charset, data) != RESULT_OK)
    return fail(symbol, RESULT_INVALID_DATA, "error: invalid characters in data");

  char shown[DATA_TEXT_SIZE] = {};
  concat_text(shown, sizeof shown, data);
  Pattern pattern;
  concat_text(pattern, code.start);
  for (const char* c = data; *c; ++c) append_pattern(code.charset, code.patterns, *c, pattern);
  for (Check check : code.checks) append_check(check, shown, pattern);
  concat_text(pattern, code.stop);

  int result = pattern_to_row(symbol, pattern);
  if (is_error(result)) return result;
  // Check digits are shown after the data; check bits are not.
  if (std::strlen(shown) > std::strlen(data)) std::memcpy(symbol.data_text, shown, sizeof shown);
  return result;
}

}  // namespace

int encode_plessey(BarcodeSymbol& symbol, char* data) { return encode_variant(symbol, data, PLESSEY); }

int encode_msi(BarcodeSymbol& symbol, char* data) { return encode_variant(symbol, data, MSI); }

int encode_msi_mod10(BarcodeSymbol& symbol, char* data) { return encode_variant(symbol, data, MSI_MOD10); }

int encode_msi_mod10_mod10(BarcodeSymbol& symbol, char* data) {
  return encode_variant(symbol, data, MSI_MOD10_MOD10);
}

int encode_msi_mod11(BarcodeSymbol& symbol, char* data) { return encode_variant(symbol, data, MSI_MOD11); }

int encode_msi_mod11_mod10(BarcodeSymbol& symbol, char* data) {
  return encode_variant(symbol, data, MSI_MOD11_MOD10);
}
