/*
 * Turns the primary message of MaxiCode modes 2 and 3 into its 10 data codewords, and takes the
 * three fields from either comma text or a structured carrier message. Each field is checked,
 * converted to a number and shifted to its own place in one 60-bit integer, which is then cut into
 * six-bit codewords, least significant first. Any failure writes an "error: ..." message to the
 * caller's string and returns nullopt. split_maxi_carrier_message expects bytes that
 * is_maxi_carrier_message has already accepted, since it skips the header length without checking
 * it.
 */
#include "engine/matrix/maxicode/maxicode_primary.h"

#include <algorithm>

#include "engine/matrix/maxicode/maxicode_charsets.h"
#include "engine/matrix/maxicode/maxicode_map.h"

namespace {

// Group separator: it ends each of the three carrier fields.
constexpr char GS = '\x1D';
constexpr std::size_t CODE_DIGITS = 3;
// Nine digits keep the value at most 999999999, below 2^30, so it fits the 30 bits under the
// length.
constexpr std::size_t MODE_2_POSTCODE_DIGITS = 9;
constexpr std::size_t MODE_3_POSTCODE_CHARACTERS = 6;

// The 60 bits of the primary message, least significant first: the mode
// (4 bits), the postcode (30 bits: mode 2 its value then its length in 6
// bits; mode 3 six characters, the first most significant), the country
// code (10 bits) and the class of service (10 bits). Codeword k holds bits
// 6k to 6k + 5.
constexpr int POSTCODE_SHIFT = 4;
// The mode 2 length takes the 6 bits just above the 30 value bits, bits 34 to 39.
constexpr int MODE_2_LENGTH_SHIFT = 34;
constexpr int COUNTRY_SHIFT = 40;
constexpr int SERVICE_SHIFT = 50;
constexpr int CODE_BITS = 10;
// The country and service codes sit side by side and end exactly at bit 60, the last bit of the
// primary data codewords.
static_assert(COUNTRY_SHIFT + CODE_BITS == SERVICE_SHIFT);
static_assert(SERVICE_SHIFT + CODE_BITS == MAXI_PRIMARY_DATA * MAXI_CODEWORD_BITS);

// Returns true for an empty string, so each caller checks the length separately.
bool is_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Callers pass at most 9 digits, so the result stays below 10^9.
std::uint64_t number_of(std::string_view digits) {
  std::uint64_t value = 0;
  for (char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  return value;
}

// The printable characters of code set A: what a mode 3 postcode may hold.
bool is_mode_3_character(char c) { return c >= ' ' && maxi_byte_value(MAXI_SET_A, static_cast<unsigned char>(c)) >= 0; }

std::optional<std::uint64_t> mode_2_postcode_bits(std::string_view postcode, std::string& error) {
  if (postcode.empty() || postcode.size() > MODE_2_POSTCODE_DIGITS || !is_digits(postcode)) {
    error = "error: a MaxiCode mode 2 postcode holds 1 to 9 digits";
    return std::nullopt;
  }
  // Example: "12345" gives 12345 << 4 in the value bits and 5 << 34 in the length bits. A leading
  // zero counts in the length, so "012345" encodes differently from "12345".
  return number_of(postcode) << POSTCODE_SHIFT | std::uint64_t{postcode.size()} << MODE_2_LENGTH_SHIFT;
}

std::optional<std::uint64_t> mode_3_postcode_bits(std::string_view postcode, std::string& error) {
  if (postcode.empty() || postcode.size() > MODE_3_POSTCODE_CHARACTERS ||
      !std::all_of(postcode.begin(), postcode.end(), is_mode_3_character)) {
    error =
        "error: a MaxiCode mode 3 postcode holds 1 to 6 characters of code set A "
        "(A-Z, 0-9, space and \"#$%&'()*+,-./:)";
    return std::nullopt;
  }
  std::uint64_t characters = 0;
  for (std::size_t k = 0; k < MODE_3_POSTCODE_CHARACTERS; ++k) {
    // Shorter postcodes are padded with spaces to six characters, so "AB" encodes as "AB" followed
    // by four spaces.
    const char c = k < postcode.size() ? postcode[k] : ' ';
    // Each step shifts the earlier characters up six bits, so the first character ends in the
    // highest of the 36 bits, which are bits 34 to 39 after the final shift.
    characters = characters << MAXI_CODEWORD_BITS | static_cast<std::uint64_t>(maxi_byte_value(MAXI_SET_A, c));
  }
  return characters << POSTCODE_SHIFT;
}

std::optional<std::uint64_t> code_value(std::string_view code, const char* name, std::string& error) {
  // Exactly 3 digits, so the value is 0 to 999 and fits its 10 bits.
  if (code.size() == CODE_DIGITS && is_digits(code)) return number_of(code);
  error = std::string("error: the MaxiCode ") + name + " must be 3 digits";
  return std::nullopt;
}

}  // namespace

std::optional<MaxiPrimary> parse_maxi_primary(std::string_view text, std::string& error) {
  // Splitting at the last two commas lets the postcode hold commas: "1,2,840,001" gives the
  // postcode "1,2". Empty fields pass here and fail the later checks.
  const std::size_t second = text.rfind(',');
  // With the last comma at position 0 there is no room for a first one, and second - 1 would wrap
  // to npos and find the same comma again.
  const std::size_t first =
      second == std::string_view::npos || second == 0 ? std::string_view::npos : text.rfind(',', second - 1);
  if (first == std::string_view::npos) {
    error = "error: the MaxiCode primary message must read POSTCODE,COUNTRY,SERVICE";
    return std::nullopt;
  }
  return MaxiPrimary{std::string(text.substr(0, first)), std::string(text.substr(first + 1, second - first - 1)),
                     std::string(text.substr(second + 1))};
}

bool is_maxi_carrier_message(std::string_view bytes) {
  // The size check makes sure both version characters exist; otherwise a shorter substring with
  // one digit or none would pass is_digits.
  return bytes.starts_with(MAXI_CARRIER_FORMAT) && bytes.size() >= MAXI_CARRIER_HEADER_LENGTH &&
         is_digits(bytes.substr(MAXI_CARRIER_FORMAT.size(), MAXI_CARRIER_HEADER_LENGTH - MAXI_CARRIER_FORMAT.size()));
}

std::optional<MaxiCarrierMessage> split_maxi_carrier_message(std::string_view bytes, std::string& error) {
  std::string_view rest = bytes.substr(MAXI_CARRIER_HEADER_LENGTH);
  std::string fields[3];
  for (std::string& field : fields) {
    // Each field must end in GS. The third GS ends the service, and everything after it stays in
    // the secondary message.
    const std::size_t end = rest.find(GS);
    if (end == std::string_view::npos) {
      error =
          "error: a MaxiCode carrier message needs GS after the postcode, the country code and the class "
          "of service";
      return std::nullopt;
    }
    field = rest.substr(0, end);
    rest.remove_prefix(end + 1);
  }
  // Example: the header, then "12345" GS "840" GS "001" GS "rest", gives a secondary message of
  // the header followed by "rest".
  return MaxiCarrierMessage{{fields[0], fields[1], fields[2]},
                            std::string(bytes.substr(0, MAXI_CARRIER_HEADER_LENGTH)) + std::string(rest)};
}

// An empty postcode counts as digits, so it gets mode 2, where mode_2_postcode_bits rejects it.
int maxi_structured_mode(const MaxiPrimary& primary) { return is_digits(primary.postcode) ? 2 : 3; }

std::optional<std::array<std::uint8_t, MAXI_PRIMARY_DATA>> maxi_structured_primary(const MaxiPrimary& primary, int mode,
                                                                                   std::string& error) {
  // Any mode other than 2 follows the mode 3 rules.
  const std::optional<std::uint64_t> postcode =
      mode == 2 ? mode_2_postcode_bits(primary.postcode, error) : mode_3_postcode_bits(primary.postcode, error);
  if (!postcode) return std::nullopt;
  const std::optional<std::uint64_t> country = code_value(primary.country, "country code", error);
  if (!country) return std::nullopt;
  const std::optional<std::uint64_t> service = code_value(primary.service, "class of service", error);
  if (!service) return std::nullopt;

  // The mode fills bits 0 to 3 and the fields do not overlap, so OR joins them.
  const std::uint64_t bits =
      static_cast<std::uint64_t>(mode) | *postcode | *country << COUNTRY_SHIFT | *service << SERVICE_SHIFT;
  std::array<std::uint8_t, MAXI_PRIMARY_DATA> codewords{};
  for (int k = 0; k < MAXI_PRIMARY_DATA; ++k)
    codewords[k] = static_cast<std::uint8_t>(bits >> (MAXI_CODEWORD_BITS * k) & (MAXI_VALUES - 1));
  return codewords;
}
