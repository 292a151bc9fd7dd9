// The structured primary message of MaxiCode modes 2 and 3 (ISO/IEC 16023):
// a postcode, a 3-digit country code and a 3-digit class of service, as the
// caller gives them or as a structured carrier message carries them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/matrix/maxicode/maxicode_codewords.h"

struct MaxiPrimary {
  std::string postcode;
  std::string country;  // 3 digits
  std::string service;  // 3 digits
};

// "POSTCODE,COUNTRY,SERVICE", split at its last two commas. nullopt, with
// an "error: ..." message, when a comma is missing.
std::optional<MaxiPrimary> parse_maxi_primary(std::string_view text, std::string& error);

// A structured carrier message starts with "[)>" RS "01" GS and a 2-digit
// version ("96"), then holds postcode GS country GS service GS and the rest
// of the message.
constexpr std::string_view MAXI_CARRIER_FORMAT = "[)>\x1E" "01\x1D";
constexpr std::size_t MAXI_CARRIER_HEADER_LENGTH = MAXI_CARRIER_FORMAT.size() + 2;

struct MaxiCarrierMessage {
  MaxiPrimary primary;
  std::string secondary;  // the header followed by the rest, as readers rebuild the message from both
};

bool is_maxi_carrier_message(std::string_view bytes);

// The primary message of a structured carrier message and what stays in the
// secondary message. nullopt, with an "error: ..." message, when a field
// is not followed by GS (readers always give back a GS after the service).
std::optional<MaxiCarrierMessage> split_maxi_carrier_message(std::string_view bytes, std::string& error);

// The mode a primary message takes when the caller names none: 2 for a
// postcode of digits, else 3.
int maxi_structured_mode(const MaxiPrimary& primary);

// The 10 primary data codewords of mode 2 (a numeric postcode of 1 to 9
// digits and its length) or mode 3 (1 to 6 characters of code set A, padded
// with spaces). nullopt, with an "error: ..." message naming the rule, when
// the postcode does not suit the mode or a code is not 3 digits.
std::optional<std::array<std::uint8_t, MAXI_PRIMARY_DATA>> maxi_structured_primary(const MaxiPrimary& primary,
                                                                                   int mode, std::string& error);
