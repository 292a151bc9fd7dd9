/*
 * Turns symbol data into a MaxiCode grid. It checks the mode and converts the data to bytes with
 * an optional ECI. It then takes a primary message from the settings or from a carrier message,
 * picks the mode, encodes the remaining bytes, pads them to the mode's capacity, adds error
 * correction and lays out the grid. In modes 2 and 3 the structured primary message fills the 10
 * primary codewords. In modes 4 to 6 the mode number takes the first primary codeword and the
 * message's first 9 codewords take the rest. Every failure returns an error string before out is
 * written.
 */
#include "engine/matrix/maxicode/maxicode_encoder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/matrix/eci_text.h"
#include "engine/matrix/maxicode/maxicode_codewords.h"
#include "engine/matrix/maxicode/maxicode_encodation.h"
#include "engine/matrix/maxicode/maxicode_layout.h"
#include "engine/matrix/maxicode/maxicode_primary.h"

namespace {

constexpr int CHOOSE_MODE = 0;
constexpr int FIRST_MODE = 2;
constexpr int LAST_MODE = 6;
constexpr int STANDARD_MODE = 4;
constexpr int ENHANCED_MODE = 5;

bool is_structured(int mode) { return mode == 2 || mode == 3; }

// The message codewords a mode holds: the secondary data, and in modes 4 to
// 6 also the 9 primary data codewords after the mode.
int message_capacity(int mode) {
  // Modes 2 and 3 spend the whole primary message on structured data, so only the 84 secondary
  // codewords carry the message.
  if (is_structured(mode)) return MAXI_SECONDARY_DATA_STANDARD;
  const int secondary = mode == ENHANCED_MODE ? MAXI_SECONDARY_DATA_ENHANCED : MAXI_SECONDARY_DATA_STANDARD;
  // For example, mode 5 holds 9 + 68 = 77 codewords, and modes 4 and 6 hold 9 + 84 = 93.
  return MAXI_PRIMARY_DATA - 1 + secondary;
}

std::string too_long(int mode) {
  return "error: data too long for MaxiCode mode " + std::to_string(mode) + " (it holds " +
         std::to_string(message_capacity(mode)) + " codewords)";
}

// The primary message and the data left for the secondary message.
struct Messages {
  std::optional<MaxiPrimary> primary;
  std::string secondary;
};

std::optional<Messages> split_messages(std::string bytes, const MaxiCodeSettings& settings, std::string& error) {
  if (!settings.primary.empty()) {
    // An explicit primary message with mode 4, 5 or 6 is rejected; with mode 0 it later leads
    // chosen_mode to a structured mode.
    if (settings.mode != CHOOSE_MODE && !is_structured(settings.mode)) {
      error = "error: a MaxiCode primary message belongs to modes 2 and 3 only";
      return std::nullopt;
    }
    std::optional<MaxiPrimary> primary = parse_maxi_primary(settings.primary, error);
    if (!primary) return std::nullopt;
    return Messages{std::move(primary), std::move(bytes)};
  }
  // A carrier message is looked for only in modes 0, 2 and 3. In modes 4 to 6 the bytes go whole
  // to the secondary message.
  if ((settings.mode == CHOOSE_MODE || is_structured(settings.mode)) && is_maxi_carrier_message(bytes)) {
    std::optional<MaxiCarrierMessage> carrier = split_maxi_carrier_message(bytes, error);
    if (!carrier) return std::nullopt;
    return Messages{std::move(carrier->primary), std::move(carrier->secondary)};
  }
  return Messages{std::nullopt, std::move(bytes)};
}

using PrimaryData = std::array<std::uint8_t, MAXI_PRIMARY_DATA>;

int chosen_mode(int asked, const Messages& messages) {
  if (asked != CHOOSE_MODE) return asked;
  // Mode 0 becomes 2 or 3 only when a primary message exists; otherwise it becomes 4.
  return messages.primary ? maxi_structured_mode(*messages.primary) : STANDARD_MODE;
}

// The 144 codewords: the structured primary message of modes 2 and 3, or
// the mode followed by the message's first 9 codewords; then the rest of
// the message as the secondary message, padded to its capacity.
std::optional<MaxiCodewords> symbol_codewords(int mode, const Messages& messages, int eci, std::string& error) {
  // The mode goes in the first primary codeword and the rest start at zero; modes 2 and 3 then
  // replace the whole array.
  PrimaryData primary{static_cast<std::uint8_t>(mode)};
  if (is_structured(mode)) {
    std::optional<PrimaryData> structured = maxi_structured_primary(*messages.primary, mode, error);
    if (!structured) return std::nullopt;
    primary = *structured;
  }

  // No codeword carries more than 1.5 characters (9 digits after NS take 6).
  const int capacity = message_capacity(mode);
  // A quick reject before encodation: at most 1.5 bytes fit per codeword, so any input longer than
  // capacity × 3 / 2 cannot fit. For mode 4 that means more than 93 × 3 / 2 = 139 bytes.
  if (messages.secondary.size() > static_cast<std::size_t>(capacity) * 3 / 2) {
    error = too_long(mode);
    return std::nullopt;
  }
  const MaxiMessage message = maxi_encodation(messages.secondary, eci);
  // The exact check, made after encodation; the ECI designator also counts toward the capacity.
  if (static_cast<int>(message.codewords.size()) > capacity) {
    error = too_long(mode);
    return std::nullopt;
  }
  const std::vector<std::uint8_t> padded = maxi_padded(message, capacity);
  std::span<const std::uint8_t> secondary(padded);
  if (!is_structured(mode)) {
    // Outside modes 2 and 3, the first 9 padded codewords follow the mode in the primary message,
    // and the remaining 84 or 68 form the secondary message.
    std::copy_n(padded.begin(), MAXI_PRIMARY_DATA - 1, primary.begin() + 1);
    secondary = secondary.subspan(MAXI_PRIMARY_DATA - 1);
  }
  return maxi_codewords(primary, secondary);
}

}  // namespace

std::string encode_maxicode(const SymbolData& data, const MaxiCodeSettings& settings, MaxiCodeSymbol& out) {
  if (settings.mode != CHOOSE_MODE && (settings.mode < FIRST_MODE || settings.mode > LAST_MODE))
    return "error: the MaxiCode mode must be 2, 3, 4, 5 or 6 (or 0 to choose)";
  if (data.gs1) return "error: MaxiCode does not carry GS1 data";
  std::string error;
  std::optional<EciBytes> text = eci_bytes(data, error);
  if (!text) return error;
  std::optional<Messages> messages = split_messages(std::move(text->bytes), settings, error);
  if (!messages) return error;

  const int mode = chosen_mode(settings.mode, *messages);
  // This fires when mode 2 or 3 was asked for explicitly but neither settings.primary nor a
  // carrier message supplied a primary message.
  if (is_structured(mode) && !messages->primary)
    return "error: MaxiCode modes 2 and 3 need a primary message (POSTCODE,COUNTRY,SERVICE)";
  std::optional<MaxiCodewords> codewords = symbol_codewords(mode, *messages, text->eci, error);
  if (!codewords) return error;
  out.grid = maxi_grid(*codewords);
  out.mode = mode;
  return {};
}
