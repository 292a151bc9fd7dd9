/*
 * Encodes data as an Aztec Code symbol, with every error returned as a message string and an empty
 * string for success. encode_aztec checks the settings, handles a rune apart, turns the data into
 * ECI bytes, then tokens, then the fewest bits. choose_shape then picks a symbol, where
 * StuffedData keeps the stuffed codewords of each width so that testing many shapes stuffs each
 * width once. build_symbol adds the check codewords and draws the grid. The output is filled only
 * on success.
 */
#include "engine/matrix/aztec/aztec_encoder.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/matrix/aztec/aztec_codewords.h"
#include "engine/matrix/aztec/aztec_encodation.h"
#include "engine/matrix/aztec/aztec_layout.h"
#include "engine/matrix/aztec/aztec_tables.h"
#include "engine/matrix/eci_text.h"

using namespace aztec;

namespace {

constexpr int MIN_ECC_PERCENT = 5;
constexpr int MAX_ECC_PERCENT = 95;
// On top of the percentage, every symbol keeps three more check codewords.
constexpr int EXTRA_CHECK_CODEWORDS = 3;
constexpr int MAX_RUNE_VALUE = 255;

// No symbol carries more than 32 layers of 12-bit codewords, and no input
// byte takes fewer than 2.5 bits (half a two-character punctuation code):
// longer data is refused before the encodation spends memory on it.
constexpr int MOST_BITS = total_codewords(false, MAX_FULL_LAYERS) * codeword_bits(MAX_FULL_LAYERS);
// Dividing the bits by 2.5 gives the greatest token count any symbol could take; the static_assert
// pins the result.
constexpr std::size_t MOST_TOKENS = MOST_BITS * 2 / 5;
static_assert(MOST_TOKENS == 7987);

struct Shape {
  bool compact;
  int layers;
};

// Orders by side length, with a compact symbol ahead of a full-range one of the same size.
constexpr bool comes_before(Shape a, Shape b) {
  const int size_a = symbol_size(a.compact, a.layers);
  const int size_b = symbol_size(b.compact, b.layers);
  return size_a < size_b || (size_a == size_b && a.compact && !b.compact);
}

// Every symbol from the smallest, compact first at equal size: it holds
// more than the full-range symbol of its size.
constexpr int SHAPE_COUNT = MAX_COMPACT_LAYERS + MAX_FULL_LAYERS;
// Insertion sort, usable in a constexpr context; it swaps only while strictly out of order, so
// full-range shapes of a size keep their layer order.
constexpr std::array<Shape, SHAPE_COUNT> build_shapes() {
  std::array<Shape, SHAPE_COUNT> shapes{};
  for (int layers = 1; layers <= MAX_COMPACT_LAYERS; ++layers) shapes[layers - 1] = {true, layers};
  for (int layers = 1; layers <= MAX_FULL_LAYERS; ++layers) shapes[MAX_COMPACT_LAYERS + layers - 1] = {false, layers};
  for (int i = 1; i < SHAPE_COUNT; ++i)
    for (int j = i; j > 0 && comes_before(shapes[j], shapes[j - 1]); --j) std::swap(shapes[j], shapes[j - 1]);
  return shapes;
}
constexpr std::array<Shape, SHAPE_COUNT> shapes_by_size = build_shapes();
static_assert(shapes_by_size[2].compact == false && shapes_by_size[2].layers == 1);  // 19x19, after compact 2
static_assert(shapes_by_size[SHAPE_COUNT - 1].layers == MAX_FULL_LAYERS);

const char* form_name(bool compact) { return compact ? "compact" : "full-range"; }

// The data codewords a symbol holds: what the check codewords leave, and
// what the mode message can count.
int data_capacity(Shape shape, int ecc_percent) {
  const int total = total_codewords(shape.compact, shape.layers);
  // The percentage is rounded up before the extra three: 40 codewords at 23% keep (920 + 99) / 100
  // + 3 = 13 for checking, leaving 27. The mode message's count limit can lower that.
  const int check = (total * ecc_percent + 99) / 100 + EXTRA_CHECK_CODEWORDS;
  return std::min(total - check, max_data_codewords(shape.compact));
}

// The data's bits cut into codewords of each size, each size once.
class StuffedData {
 public:
  explicit StuffedData(BitString bits) : bits_(std::move(bits)) {}

  const std::vector<int>& codewords(int layers) {
    const int word_bits = codeword_bits(layers);
    // The slot is the width's step of 2 above the one-layer width, one for each of the four
    // widths.
    std::optional<std::vector<int>>& words = by_size_[(word_bits - codeword_bits(1)) / 2];
    // Stuffed on first use; the reference stays valid since the array of optionals never moves.
    if (!words) words = stuff_bits(bits_, word_bits);
    return *words;
  }

  bool fits(Shape shape, int ecc_percent) {
    return static_cast<int>(codewords(shape.layers).size()) <= data_capacity(shape, ecc_percent);
  }

 private:
  BitString bits_;
  std::array<std::optional<std::vector<int>>, 4> by_size_;
};

std::optional<Shape> smallest_fit(StuffedData& data, AztecForm form, int ecc_percent) {
  // The first shape of the form that fits is the smallest, as shapes_by_size runs from the
  // smallest; AztecForm::ANY lets both forms through.
  for (Shape shape : shapes_by_size) {
    if ((form == AztecForm::COMPACT && !shape.compact) || (form == AztecForm::FULL && shape.compact)) continue;
    if (data.fits(shape, ecc_percent)) return shape;
  }
  return std::nullopt;
}

std::string percent(int ecc_percent) { return std::to_string(ecc_percent) + "% error correction"; }

std::string layer_count(int layers) { return std::to_string(layers) + (layers == 1 ? " layer" : " layers"); }

// How much data there is, in its own measure: characters of text, or bytes.
struct DataSize {
  std::size_t count;
  const char* unit;
};

DataSize data_size(const SymbolData& data) {
  // Raw data counts bytes. Text counts decoded UTF-8 characters, or bytes when decoding fails,
  // still reported as characters.
  if (data.raw) return {data.bytes.size(), "bytes"};
  const std::optional<std::u32string> text = decode_utf8(data.bytes);
  return {text ? text->size() : data.bytes.size(), "characters"};
}

std::string too_long(const SymbolData& data, StuffedData& stuffed, int ecc_percent) {
  const Shape largest{false, MAX_FULL_LAYERS};
  const std::size_t needed = stuffed.codewords(largest.layers).size();
  const int capacity = data_capacity(largest, ecc_percent);
  const DataSize size = data_size(data);
  // Scales the data's size by capacity over need to estimate what fits; the max with 1 keeps the
  // divisor nonzero.
  const std::size_t about = size.count * capacity / std::max<std::size_t>(needed, 1);
  return "error: data too long for Aztec Code at " + percent(ecc_percent) + ": its " + std::to_string(size.count) +
         " " + size.unit + " need " + std::to_string(needed) + " data codewords, a 32-layer symbol holds " +
         std::to_string(capacity) + " (about " + std::to_string(about) + " such " + size.unit + ")";
}

std::string far_too_long(const SymbolData& data) {
  const DataSize size = data_size(data);
  return "error: data too long for Aztec Code: its " + std::to_string(size.count) + " " + size.unit +
         " are more than any symbol holds (at most " + std::to_string(MOST_TOKENS) + ")";
}

std::string check_settings(const AztecSettings& settings) {
  if (settings.ecc_percent < MIN_ECC_PERCENT || settings.ecc_percent > MAX_ECC_PERCENT)
    return "error: Aztec error correction " + std::to_string(settings.ecc_percent) + "% is out of range (5 to 95)";
  const bool compact = settings.form == AztecForm::COMPACT;
  const int max_layers = compact ? MAX_COMPACT_LAYERS : MAX_FULL_LAYERS;
  // A layer count of 0 means choose. Outside compact form the full-range limit applies,
  // AztecForm::ANY included.
  if (settings.layers < 0 || settings.layers > max_layers)
    return "error: Aztec layer count " + std::to_string(settings.layers) + " is out of range (1 to " +
           std::to_string(max_layers) + " in a " + form_name(compact) + " symbol, 0 to choose)";
  return "";
}

// The symbol the settings ask for, or the reason the data does not fit it.
std::string choose_shape(const SymbolData& data, const AztecSettings& settings, StuffedData& stuffed, Shape& shape) {
  const int ecc = settings.ecc_percent;
  const bool fixed = settings.layers != 0;
  // A fixed layer count with no form chosen is taken as full-range.
  const AztecForm form = fixed && settings.form == AztecForm::ANY ? AztecForm::FULL : settings.form;
  if (fixed && stuffed.fits(Shape{form == AztecForm::COMPACT, settings.layers}, ecc)) {
    shape = {form == AztecForm::COMPACT, settings.layers};
    return "";
  }
  // When the fixed shape fails, the smallest fitting shape of the form is used for a free choice,
  // or else only named in the error as the layers that would hold the data.
  if (std::optional<Shape> in_form = smallest_fit(stuffed, form, ecc)) {
    if (!fixed) {
      shape = *in_form;
      return "";
    }
    return "error: the data does not fit a " + std::string(form_name(in_form->compact)) + " Aztec symbol of " +
           layer_count(settings.layers) + " at " + percent(ecc) + "; " + layer_count(in_form->layers) +
           (in_form->layers == 1 ? " holds it" : " hold it");
  }
  // Reached when nothing in the form fits. For full-range or any form this search fails too and
  // too_long reports; for compact it names the full-range size that would do.
  const std::optional<Shape> full = smallest_fit(stuffed, AztecForm::FULL, ecc);
  if (!full) return too_long(data, stuffed, ecc);
  return "error: the data does not fit a compact Aztec symbol (at most 4 layers) at " + percent(ecc) +
         "; a full-range symbol of " + layer_count(full->layers) + " holds it";
}

void build_symbol(Shape shape, const std::vector<int>& data, AztecSymbol& out) {
  const int word_bits = codeword_bits(shape.layers);
  const int total = total_codewords(shape.compact, shape.layers);
  std::vector<int> codewords = data;
  // Every codeword the data leaves is a check codeword, so the check count grows with the spare
  // room; the mode message counts only the data ones.
  const std::vector<int> check = check_codewords(data, total - static_cast<int>(data.size()), word_bits);
  codewords.insert(codewords.end(), check.begin(), check.end());
  out.grid = draw_symbol(shape.compact, shape.layers,
                         mode_message(shape.compact, shape.layers, static_cast<int>(data.size())),
                         layer_message(codewords, word_bits, layer_bits(shape.compact, shape.layers)));
  out.layers = shape.layers;
  out.compact = shape.compact;
  out.data_codewords = data;
}

std::string encode_rune(const SymbolData& data, const AztecSettings& settings, AztecSymbol& out) {
  if (data.gs1 || data.eci != ECI_NONE) return "error: an Aztec rune takes no GS1 data and no ECI";
  if (settings.layers != 0 || settings.form == AztecForm::FULL)
    return "error: an Aztec rune has no layers and no full-range form";
  const std::string_view digits = data.bytes;
  // One to three decimal digits; the limit on length keeps std::stoi from overflowing. Leading
  // zeros pass, so "007" is 7.
  const bool decimal = !digits.empty() && digits.size() <= 3 &&
                       std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  const int value = decimal ? std::stoi(std::string(digits)) : -1;
  if (value < 0 || value > MAX_RUNE_VALUE) return "error: an Aztec rune holds a number 0 to 255 in decimal digits";
  // A rune is drawn as a compact symbol of 0 layers holding only its mode message.
  out.grid = draw_symbol(true, 0, rune_mode_message(value), {});
  out.layers = 0;
  out.compact = true;
  out.data_codewords.clear();
  return "";
}

}  // namespace

std::string encode_aztec(const SymbolData& data, const AztecSettings& settings, AztecSymbol& out) {
  // Settings are checked before a rune is considered; encode_rune further requires layer count 0
  // and no full-range form.
  if (std::string error = check_settings(settings); !error.empty()) return error;
  if (settings.rune) return encode_rune(data, settings, out);
  std::string error;
  const std::optional<EciBytes> bytes = eci_bytes(data, error);
  if (!bytes) return error;
  const std::vector<int> tokens = data_tokens(bytes->bytes, bytes->eci, data.gs1);
  // Empty only with no bytes, no ECI and no GS1 flag.
  if (tokens.empty()) return "error: no data to encode in Aztec Code";
  // Refused here, before the dynamic programme in encode_tokens allocates its per-token tables.
  if (tokens.size() > MOST_TOKENS) return far_too_long(data);
  StuffedData stuffed(encode_tokens(tokens));
  Shape shape{};
  if (error = choose_shape(data, settings, stuffed, shape); !error.empty()) return error;
  // The chosen shape's codewords were already stuffed by fits, so this reuses them.
  build_symbol(shape, stuffed.codewords(shape.layers), out);
  return "";
}
