#include "engine/postal/auspost.h"

#include <cstring>
#include <iterator>
#include <span>

#include "engine/helpers.h"
#include "engine/postal/bar_text.h"
#include "engine/reed_solomon.h"
#include "engine/result.h"
#include "engine/symbology.h"

namespace {

constexpr char DIGITS[] = "0123456789";
constexpr char AUSPOST_CHARSET[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz #";

// N encoding: two bars per digit.
constexpr const char* auspost_n_table[] = {"00", "01", "02", "10", "11", "12", "20", "21", "22", "30"};
static_assert(std::size(auspost_n_table) == std::size(DIGITS) - 1);

// C encoding: three bars per character of the set.
constexpr const char* auspost_c_table[] = {
    "222", "300", "301", "302", "310", "311", "312", "320", "321", "322",  // 0-9
    "000", "001", "002", "010", "011", "012", "020", "021", "022", "100",  // A-J
    "101", "102", "110", "111", "112", "120", "121", "122", "200", "201",  // K-T
    "202", "210", "211", "212", "220", "221",                              // U-Z
    "023", "030", "031", "032", "033", "103", "113", "123", "130", "131",  // a-j
    "132", "133", "203", "213", "223", "230", "231", "232", "233", "303",  // k-t
    "313", "323", "330", "331", "332", "333",                              // u-z
    "003", "013",                                                          // space, #
};
static_assert(std::size(auspost_c_table) == std::size(AUSPOST_CHARSET) - 1);

constexpr char START_BARS[] = "13";
constexpr char STOP_BARS[] = "13";
constexpr char FILLER_BAR[] = "3";
constexpr int DPID_LENGTH = 8;
constexpr int FIRST_DATA_BAR = 2;  // after the start bars
constexpr int MAX_DATA_SYMBOLS = 17;

// One accepted data length: its format control code and how the customer
// information after the identifier is encoded.
struct AusPostFormat {
  int symbology;
  std::size_t length;
  const char* fcc;
  bool customer_digits;  // N encoding (digits only), else C encoding
};

constexpr AusPostFormat auspost_formats[] = {
    {SYMBOLOGY_AUSPOST, 8, "11", false},           // standard customer barcode
    {SYMBOLOGY_AUSPOST, 13, "59", false},          // customer barcode 2
    {SYMBOLOGY_AUSPOST, 16, "59", true},           // customer barcode 2, digits
    {SYMBOLOGY_AUSPOST, 18, "62", false},          // customer barcode 3
    {SYMBOLOGY_AUSPOST, 23, "62", true},           // customer barcode 3, digits
    {SYMBOLOGY_AUSPOST_REPLY, 8, "45", false},     // reply paid
    {SYMBOLOGY_AUSPOST_ROUTING, 8, "87", false},   // routing
    {SYMBOLOGY_AUSPOST_REDIRECT, 8, "92", false},  // redirection
};

const AusPostFormat* find_format(int symbology, std::size_t length) {
  for (const AusPostFormat& format : auspost_formats)
    if (format.symbology == symbology && format.length == length) return &format;
  return nullptr;
}

// The parity symbols: a Reed-Solomon code over GF(64) (x^6 + x + 1) whose
// generator has the roots a, a^2, a^3 and a^4.
constexpr auto rs_generator = reed_solomon::fixed_generator<reed_solomon::Gf64, AUSPOST_PARITY_SYMBOLS, 1>();

int refuse_characters(BarcodeSymbol& symbol) {
  return fail(symbol, RESULT_INVALID_DATA, "error: invalid characters in data");
}

// Length, character set and identifier checks, in this order.
int check_data(BarcodeSymbol& symbol, const char* data, const AusPostFormat* format) {
  if (format == nullptr) {
    const char* message = symbol.symbology == SYMBOLOGY_AUSPOST ? "error: auspost input is wrong length"
                                                                : "error: auspost input is wrong length(=8)";
    return fail(symbol, RESULT_TOO_LONG, message);
  }
  if (format->customer_digits && check_charset(DIGITS, data) != RESULT_OK) return refuse_characters(symbol);
  if (check_charset(AUSPOST_CHARSET, data) != RESULT_OK) return refuse_characters(symbol);
  for (int i = 0; i < DPID_LENGTH; ++i)
    if (data[i] < '0' || data[i] > '9')
      return fail(symbol, RESULT_INVALID_DATA, "error: invalid characters in DPID");
  return RESULT_OK;
}

void append_digits(BarText& text, const char* digits) {
  for (; *digits; ++digits) append_bars(text, auspost_n_table[char_value(*digits)]);
}

// Every three bars from the first data bar on form one symbol, the first bar
// the most significant; the symbols are protected by four parity symbols,
// appended as three bars each.
void append_parity(BarText& text) {
  int symbols[MAX_DATA_SYMBOLS] = {};
  int count = (text.count - FIRST_DATA_BAR) / 3;
  for (int i = 0; i < count; ++i) {
    const char* bars = text.bars + FIRST_DATA_BAR + 3 * i;
    symbols[i] = 16 * char_value(bars[0]) + 4 * char_value(bars[1]) + char_value(bars[2]);
  }
  int parity[AUSPOST_PARITY_SYMBOLS];
  auspost_rs_parity(symbols, count, parity);
  for (int p : parity) {
    const char bars[] = {value_char(p / 16), value_char(p / 4 % 4), value_char(p % 4), '\0'};
    append_bars(text, bars);
  }
}

}  // namespace

void auspost_rs_parity(const int* symbols, int count, int (&parity)[AUSPOST_PARITY_SYMBOLS]) {
  reed_solomon::check_symbols<reed_solomon::Gf64, int>(rs_generator, std::span<const int>(symbols, count), parity);
}

int encode_auspost(BarcodeSymbol& symbol, char* data) {
  std::size_t length = std::strlen(data);
  const AusPostFormat* format = find_format(symbol.symbology, length);
  int result = check_data(symbol, data, format);
  if (is_error(result)) return result;

  BarText text;
  append_bars(text, START_BARS);
  append_digits(text, format->fcc);
  for (int i = 0; i < DPID_LENGTH; ++i) append_bars(text, auspost_n_table[char_value(data[i])]);
  if (format->customer_digits) {
    append_digits(text, data + DPID_LENGTH);
  } else {
    for (const char* c = data + DPID_LENGTH; *c; ++c)
      append_bars(text, auspost_c_table[char_position(AUSPOST_CHARSET, *c)]);
  }
  // The 8-, 13-, 18- and 23-character forms fall one bar short of whole symbols.
  if ((text.count - FIRST_DATA_BAR) % 3 != 0) append_bars(text, FILLER_BAR);
  append_parity(text);
  append_bars(text, STOP_BARS);
  return four_state_to_rows(symbol, text);
}
