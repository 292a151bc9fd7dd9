/*
 * Checks a label's record before and after encoding. strict_refusal runs four checks in a fixed
 * order and stops at the first problem found. The checks are: a symbology number the dispatcher
 * refuses or would draw as another, empty data, full-length EAN or UPC digits with a wrong check
 * digit, and bars left too low by the border or the text. ignored_setting_warnings runs after
 * encoding on the record the dispatcher has changed, and compares it with the AskedLayout taken
 * before encoding. It turns each overridden or unused setting into a warning line that names the
 * setting as the face calls it.
 */
#include "com/label_checks.h"

#include <algorithm>
#include <initializer_list>

#include "engine/dispatch.h"
#include "engine/result.h"
#include "engine/symbology.h"
#include "engine/symbology_table.h"

namespace {

// The renderer draws bars that share the picture 50 modules high, with the
// border at each edge; bars lower than MIN_CLEAR_BARS pixels do not scan.
constexpr int PICTURE_HEIGHT_MODULES = 50;
// Bars fewer than this many pixels high count as unscannable. The limit applies both to the bar
// height left by the border and to the part of the bars the text leaves clear.
constexpr int MIN_CLEAR_BARS = 15;
// This bit of text_align puts the text across the middle of the bars instead of in the border
// band; both height checks branch on it.
constexpr int DT_VCENTER = 0x4;

// The settings only some symbologies use, and the numbers that use them.
struct SettingUse {
  SettingId id;
  // These are compared with the Symbology row's number. A setting that is set on any symbology
  // missing from this list draws a warning.
  std::initializer_list<int> symbologies;
};

// Only these settings are tested for being unused. Each id here needs a matching case in is_set,
// because its default case reports the setting as unset and so never warns.
const SettingUse SETTING_USES[] = {
    {SettingId::ECC, {SYMBOLOGY_QR, SYMBOLOGY_MICRO_QR, SYMBOLOGY_PDF417, SYMBOLOGY_PDF417_TRUNCATED, SYMBOLOGY_AZTEC}},
    {SettingId::VERSION, {SYMBOLOGY_QR, SYMBOLOGY_MICRO_QR}},
    {SettingId::MASK, {SYMBOLOGY_QR, SYMBOLOGY_MICRO_QR}},
    {SettingId::NO_BOOST, {SYMBOLOGY_QR, SYMBOLOGY_MICRO_QR}},
    {SettingId::ECI,
     {SYMBOLOGY_QR, SYMBOLOGY_DATAMATRIX, SYMBOLOGY_PDF417, SYMBOLOGY_PDF417_TRUNCATED, SYMBOLOGY_MICRO_PDF417,
      SYMBOLOGY_MAXICODE, SYMBOLOGY_AZTEC}},
    {SettingId::ROWS, {SYMBOLOGY_DATAMATRIX, SYMBOLOGY_PDF417, SYMBOLOGY_PDF417_TRUNCATED, SYMBOLOGY_MICRO_PDF417}},
    {SettingId::COLUMNS, {SYMBOLOGY_DATAMATRIX, SYMBOLOGY_PDF417, SYMBOLOGY_PDF417_TRUNCATED, SYMBOLOGY_MICRO_PDF417}},
    {SettingId::SHAPE, {SYMBOLOGY_DATAMATRIX}},
    {SettingId::DMRE, {SYMBOLOGY_DATAMATRIX}},
    {SettingId::ROW_HEIGHT, {SYMBOLOGY_PDF417, SYMBOLOGY_PDF417_TRUNCATED, SYMBOLOGY_MICRO_PDF417}},
    {SettingId::MODE, {SYMBOLOGY_MAXICODE}},
    {SettingId::PRIMARY, {SYMBOLOGY_MAXICODE}},
    {SettingId::LAYERS, {SYMBOLOGY_AZTEC}},
    {SettingId::FORM, {SYMBOLOGY_AZTEC}},
    {SettingId::SEGMENTS, {SYMBOLOGY_DATABAR_EXPANDED_STACKED}},
    {SettingId::GS1,
     {SYMBOLOGY_EAN128, SYMBOLOGY_QR, SYMBOLOGY_DATAMATRIX, SYMBOLOGY_AZTEC, SYMBOLOGY_DATABAR,
      SYMBOLOGY_DATABAR_LIMITED, SYMBOLOGY_DATABAR_EXPANDED, SYMBOLOGY_DATABAR_TRUNCATED, SYMBOLOGY_DATABAR_STACKED,
      SYMBOLOGY_DATABAR_STACKED_OMNI, SYMBOLOGY_DATABAR_EXPANDED_STACKED}},
};

// Whether a setting of the table above differs from its default.
bool is_set(const MatrixSettings& m, SettingId id) {
  // Each test compares against the value taken as unset. That is -1 for ECC, mask and ECI, so zero
  // counts as set there; it is zero, false or an empty string for the rest.
  switch (id) {
    case SettingId::ECC: return m.ecc != -1;
    case SettingId::VERSION: return m.version != 0;
    case SettingId::MASK: return m.mask != -1;
    case SettingId::NO_BOOST: return m.no_boost;
    case SettingId::ECI: return m.eci != -1;
    case SettingId::ROWS: return m.rows != 0;
    case SettingId::COLUMNS: return m.columns != 0;
    case SettingId::SHAPE: return m.shape != 0;
    case SettingId::DMRE: return m.dmre;
    case SettingId::ROW_HEIGHT: return m.row_height != 0;
    case SettingId::MODE: return m.mode != 0;
    case SettingId::PRIMARY: return !m.primary.empty();
    case SettingId::LAYERS: return m.layers != 0;
    case SettingId::FORM: return m.form != 0;
    case SettingId::SEGMENTS: return m.segments != 0;
    case SettingId::GS1: return m.gs1;
    default: return false;
  }
}

// Falls back to the number in words, such as "symbology 999", when the table has no row for it, so
// every message still names something.
std::string title_of(int symbology) {
  const Symbology* row = find_symbology(symbology);
  return row != nullptr ? row->title : "symbology " + std::to_string(symbology);
}

// Empty text is not all digits, so an empty main part never reaches the check-digit code, which
// reads its last character.
bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Asks the dispatcher what it would do with the number. An error result is refused, and a
// substitution to another symbology is refused too, naming what would be drawn; anything else
// gives no problem. The dispatcher's message loses its first word. If it has no space, find gives
// npos, npos + 1 wraps to zero, and the whole message is kept.
std::optional<SettingProblem> refuse_substitution(int number) {
  SymbologyFate fate = symbology_fate(number);
  if (is_error(fate.result))
    return SettingProblem{SettingId::SYMBOLOGY, "refused", "is refused: " + fate.message.substr(fate.message.find(' ') + 1)};
  if (!fate.another_symbology) return std::nullopt;
  return SettingProblem{SettingId::SYMBOLOGY, "not in the table",
                        "is no symbology of the table; it would be drawn as " + title_of(fate.encoded_as) + " (" +
                            fate.message.substr(fate.message.find(' ') + 1) + ")"};
}

// Full-length EAN and UPC data: a right check digit is dropped, since the
// encoder adds it again; a wrong one is refused with the right one.
std::optional<SettingProblem> drop_check_digit(BarcodeSymbol& symbol) {
  // Looks up the row of the symbology that would actually be encoded, so the lengths and check
  // digit follow what is drawn.
  const Symbology* row = find_symbology(symbology_fate(symbol.symbology).encoded_as);
  std::string text = symbol.data_text;
  // The part before '+' is the main number, and any add-on after it is kept untouched. With no
  // '+', find gives npos and the whole text is taken.
  std::string main = text.substr(0, text.find('+'));
  // Only all-digit mains whose length is one of the row's full_lengths qualify. For example, a row
  // listing 13 acts on "5901234123457" but not on its 12-digit form.
  if (row == nullptr || !all_digits(main) ||
      std::find(row->full_lengths.begin(), row->full_lengths.end(), static_cast<int>(main.size())) ==
          row->full_lengths.end())
    return std::nullopt;
  // A throwaway record of the same symbology is encoded with the main number minus its last digit,
  // so the encoder's text can be compared with what was given. The caller's symbol is not touched
  // here.
  BarcodeSymbol scratch;
  reset_symbol(scratch);
  scratch.symbology = row->number;
  set_symbol_data(scratch, main.substr(0, main.size() - 1), true);
  // A failed encoding yields an empty string, whose size never matches main's, so the next line
  // then gives up without reporting a problem.
  std::string shown = is_error(encode_symbol(scratch, scratch.data_text)) ? "" : scratch.data_text;
  // When the encoder shows a length other than main's, the last digit is not treated as a check
  // digit and the data stays as given.
  if (shown.size() != main.size()) return std::nullopt;
  if (shown.back() != main.back())
    return SettingProblem{SettingId::DATA, "check digit",
                          std::string("has the check digit ") + main.back() + ", it should be " + shown.back()};
  // Erasing the digit at main.size() - 1 keeps any add-on: "5901234123457+12" becomes
  // "590123412345+12". The record's data_is_bytes flag is passed back unchanged.
  text.erase(main.size() - 1, 1);
  set_symbol_data(symbol, text, symbol.data_is_bytes);
  return std::nullopt;
}

// Bars that share the picture's height: the border must leave them high
// enough, and text drawn in the border must not cover them.
std::optional<SettingProblem> check_bar_height(const BarcodeSymbol& symbol) {
  // Applies only to bar symbologies with no fixed module rows and no bar height asked for.
  // Stacked, matrix and explicitly heighted symbols are not checked here.
  const Symbology* row = find_symbology(symbology_fate(symbol.symbology).encoded_as);
  if (row == nullptr || row->kind != SymbolKind::BARS || row->row_modules != 0 || symbol.height > 0)
    return std::nullopt;
  // long long keeps the products from overflowing int. Module width 2 and border 3 give band 6 and
  // bars 50*2 - 2*6 = 88 pixels. Module 1 and border 18 give 50 - 36 = 14, below 15, so that
  // border is refused.
  long long module = symbol.module_width;
  long long band = module * symbol.border_width;
  long long bars = PICTURE_HEIGHT_MODULES * module - 2 * band;
  if (bars < MIN_CLEAR_BARS)
    return SettingProblem{SettingId::BORDER_WIDTH, "bars too low",
                          "leaves the bars " +
                              std::to_string(std::max(bars, 0LL)) + " pixels high, at least " +
                              std::to_string(MIN_CLEAR_BARS) + " are needed"};
  // Centred text takes its height out of the bars and splits the remainder, leaving (bars -
  // char_size) / 2. Text in the border eats into the bars only by as much as it overhangs the
  // band. With bars 88 and band 6, a size-10 text leaves 39 pixels when centred and 88 - 4 = 84 at
  // the edge.
  bool middle = (symbol.text_align & DT_VCENTER) != 0;
  // A char_size of zero or less is treated as no text, so only the border limit applies.
  if (symbol.char_size <= 0) return std::nullopt;
  long long clear = middle ? (bars - symbol.char_size) / 2 : bars - std::max(0LL, symbol.char_size - band);
  if (clear >= MIN_CLEAR_BARS) return std::nullopt;
  return SettingProblem{SettingId::CHAR_SIZE, "text hides the bars",
                        "would hide the bars, leaving " +
                            std::to_string(std::max(clear, 0LL)) + " pixels of them clear, at least " +
                            std::to_string(MIN_CLEAR_BARS) + " are needed" +
                            (middle ? "" : "; a smaller text or a larger border leaves more")};
}

// The COM face names a setting by its property; every other face uses its field name.
std::string name_on(SettingId id, Face face) {
  const SettingSpec& spec = setting_spec(id);
  return face == Face::COM ? spec.property : spec.field;
}

}  // namespace

// Order matters here. Substitution and empty data are checked before drop_check_digit, which may
// rewrite the symbol's data, and the height check runs last on that rewritten record. Check digits
// are looked at only when data_text_fit is WHOLE.
std::optional<SettingProblem> strict_refusal(Workspace& workspace, bool allow_empty) {
  BarcodeSymbol& symbol = workspace.symbol;
  if (auto problem = refuse_substitution(symbol.symbology)) return problem;
  if (symbol.data.empty() && !allow_empty) return SettingProblem{SettingId::DATA, "empty", "is empty"};
  if (symbol.data_text_fit == DataTextFit::WHOLE)
    if (auto problem = drop_check_digit(symbol)) return problem;
  return check_bar_height(symbol);
}

// Must be taken before encoding, because afterwards the record holds the forced values and the
// caller's request can no longer be read from it.
AskedLayout asked_layout(const BarcodeSymbol& symbol) {
  return {symbol.white_space_width, symbol.border_width, symbol.output_options};
}

std::vector<std::string> ignored_setting_warnings(const BarcodeSymbol& encoded, const AskedLayout& asked, Face face) {
  std::vector<std::string> warnings;
  // Uses the encoded record's symbology, which after a substitution is the one drawn. An unknown
  // number yields no warnings.
  const Symbology* row = find_symbology(encoded.symbology);
  if (row == nullptr) return warnings;
  const std::string title = row->title;
  auto warn = [&](SettingId id, const std::string& why) {
    warnings.push_back("warning: " + name_on(id, face) + " is ignored: " + why);
  };
  if (row->forced) {
    const ForcedLayout& forced = *row->forced;
    // Each forced setting warns only when the caller asked for something other than the forced
    // value and also moved it off its default (DEFAULT_QUIET_ZONE, or zero). Leaving a setting
    // alone therefore never warns.
    if (asked.white_space_width != forced.white_space_width && asked.white_space_width != DEFAULT_QUIET_ZONE)
      warn(SettingId::QUIET_ZONE,
           title + " is drawn with a quiet zone of " + std::to_string(forced.white_space_width) + " modules");
    if (asked.border_width != forced.border_width && asked.border_width != 0)
      warn(SettingId::BORDER_WIDTH,
           title + " is drawn with a border of " + std::to_string(forced.border_width) + " modules");
    if (asked.output_options != forced.output_options && asked.output_options != 0)
      warn(SettingId::OUTPUT_OPTIONS,
           title + " is drawn with " + (forced.output_options == OUTPUT_BOX ? "a box" : "bars above and below"));
  }
  long long band = static_cast<long long>(encoded.module_width) * encoded.border_width;
  // Text sits in the border band when it has a size, is not centred and no bar height was given.
  // Inside a box that band is all the room it has, so text taller than module_width * border_width
  // covers the box. Retail layouts are not checked.
  bool text_in_border = encoded.char_size > 0 && (encoded.text_align & DT_VCENTER) == 0 && encoded.height == 0;
  if (text_in_border && !encoded.retail_layout && encoded.output_options == OUTPUT_BOX && row->kind == SymbolKind::BARS &&
      encoded.char_size > band)
    warnings.push_back("warning: " + name_on(SettingId::CHAR_SIZE, face) + ": no room is left in the box of " + title +
                       " for text " + std::to_string(encoded.char_size) + " pixels high; it covers the box");
  // Stacked and matrix symbols, and bar symbols whose first row carries its own height, ignore the
  // bar height setting.
  bool own_rows = row->kind == SymbolKind::STACKED || row->kind == SymbolKind::MATRIX ||
                  (encoded.row_count > 0 && encoded.row_heights[0] > 0);
  if (encoded.height > 0 && own_rows) warn(SettingId::BAR_HEIGHT, title + " is drawn with rows of its own heights");
  // Every table entry is checked, so one record can collect several "does not take it" warnings,
  // in the table's order.
  for (const SettingUse& use : SETTING_USES) {
    bool used = std::find(use.symbologies.begin(), use.symbologies.end(), row->number) != use.symbologies.end();
    if (!used && is_set(encoded.matrix, use.id)) warn(use.id, title + " does not take it");
  }
  return warnings;
}
