#include "engine/dispatch.h"

#include <climits>
#include <string>

#include "engine/result.h"
#include "engine/symbology_table.h"

namespace {

constexpr int UNCHANGED = -1;

// A range of requested numbers, the number they are encoded as, and the
// message and result the substitution or refusal reports; whether the
// number drawn is another symbology than the one asked for (rather than the
// same one under a neighbouring number).
struct Normalisation {
  int first;
  int last;
  int encoded_as;
  const char* message;
  int result;
  bool another_symbology = false;
};

constexpr bool ANOTHER = true;

constexpr char out_of_range[] = "warning: Symbology out of range, using Code 128";
constexpr char out_of_range_line[] = "warning: Symbology out of range, using Code 128\n";

// Numbers not listed here are encoded unchanged and report nothing.
constexpr Normalisation symbology_normalisations[] = {
    {INT_MIN, 0, 20, out_of_range, RESULT_WARNING, ANOTHER},
    {5, 5, 2, nullptr, RESULT_OK},
    {10, 15, 13, nullptr, RESULT_OK},
    {17, 17, 34, nullptr, RESULT_OK},
    {19, 19, 18, "warning: Codabar 18 not supported, using Codabar", RESULT_WARNING},
    {24, 24, 25, "warning: Code 49 not supported, using Code 93", RESULT_WARNING, ANOTHER},
    {26, 26, 34, nullptr, RESULT_OK},
    {27, 27, UNCHANGED, "error: UPCD1 not supported", RESULT_UNSUPPORTED},
    {33, 33, 16, nullptr, RESULT_OK},
    {35, 36, 34, nullptr, RESULT_OK},
    {38, 39, 37, nullptr, RESULT_OK},
    {40, 45, 40, nullptr, RESULT_OK},
    {46, 46, 86, nullptr, RESULT_OK},
    {48, 48, 75, nullptr, RESULT_OK},
    {54, 54, 20, "warning: General Parcel not supported, using Code 128", RESULT_WARNING, ANOTHER},
    {59, 59, 20, nullptr, RESULT_OK},
    {61, 61, 20, nullptr, RESULT_OK},
    {62, 62, 25, nullptr, RESULT_OK},
    {64, 65, 63, nullptr, RESULT_OK},
    {73, 73, UNCHANGED, "error: Codablock E not supported", RESULT_UNSUPPORTED},
    {74, 74, UNCHANGED, "error: Codablock F not supported", RESULT_UNSUPPORTED},
    {76, 76, UNCHANGED, "error: Japanese Postal Code not supported", RESULT_UNSUPPORTED},
    {77, 77, UNCHANGED, "error: Korean Postal Code not supported", RESULT_UNSUPPORTED},
    {83, 83, 82, nullptr, RESULT_OK},
    {87, 99, 20, out_of_range_line, RESULT_WARNING, ANOTHER},
    {107, INT_MAX, 20, out_of_range, RESULT_WARNING, ANOTHER},
};

// Linear and postal encoders read the data's Windows-1252 form; data that
// has none of at most 99 characters is refused before they run.
int refuse_data_text(BarcodeSymbol& symbol) {
  switch (symbol.data_text_fit) {
    case DataTextFit::TOO_LONG: return fail(symbol, RESULT_TOO_LONG, DATA_TOO_LONG);
    case DataTextFit::NOT_WINDOWS_1252: return fail(symbol, RESULT_INVALID_DATA, DATA_NOT_WINDOWS_1252);
    case DataTextFit::HOLDS_ZERO: return fail(symbol, RESULT_INVALID_DATA, DATA_HOLDS_ZERO);
    case DataTextFit::WHOLE: break;
  }
  return RESULT_OK;
}

bool reads_data_text(const Symbology& row) { return row.kind == SymbolKind::BARS || row.kind == SymbolKind::POSTAL; }

void apply_forced_settings(BarcodeSymbol& symbol, const Symbology& row) {
  if (!row.forced) return;
  symbol.white_space_width = row.forced->white_space_width;
  symbol.border_width = row.forced->border_width;
  symbol.output_options = row.forced->output_options;
}

}  // namespace

SymbologyFate symbology_fate(int number) {
  if (number >= FIRST_OWN_SYMBOLOGY && find_symbology(number) != nullptr) return {number, RESULT_OK, "", false};
  for (const Normalisation& rule : symbology_normalisations) {
    if (number < rule.first || number > rule.last) continue;
    std::string message = rule.message != nullptr ? rule.message : "";
    while (!message.empty() && message.back() == '\n') message.pop_back();
    return {rule.encoded_as == UNCHANGED ? number : rule.encoded_as, rule.result, message, rule.another_symbology};
  }
  return {number, RESULT_OK, "", false};
}

int normalise_symbology(BarcodeSymbol& symbol) {
  // Tresslin's own numbers are encoded as themselves.
  if (symbol.symbology >= FIRST_OWN_SYMBOLOGY && find_symbology(symbol.symbology) != nullptr) return RESULT_OK;
  for (const Normalisation& rule : symbology_normalisations) {
    if (symbol.symbology < rule.first || symbol.symbology > rule.last) continue;
    if (rule.encoded_as != UNCHANGED) symbol.symbology = rule.encoded_as;
    if (rule.message != nullptr) return fail(symbol, rule.result, rule.message);
    return rule.result;
  }
  return RESULT_OK;
}

int encode_symbol(BarcodeSymbol& symbol, char* data) {
  int pending = normalise_symbology(symbol);
  if (is_error(pending)) return pending;

  // Every accepted number has a row but 57, which encodes nothing.
  const Symbology* row = find_symbology(symbol.symbology);
  if (row == nullptr) return pending;
  apply_forced_settings(symbol, *row);
  if (reads_data_text(*row)) {
    if (int refused = refuse_data_text(symbol); is_error(refused)) return refused;
  }
  return row->encoder(symbol, data);
}
