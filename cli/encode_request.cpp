// Reading tresslin encode's options into a request, and the checks that
// explain in the user's words what the component would refuse or draw
// badly. The data is encoded once on a scratch record, as the component
// will encode it, so that its refusals can name the option and the rule.
#include "cli/encode_request.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "cli/option_values.h"
#include "cli/symbology_choice.h"
#include "engine/barcode_symbol.h"
#include "engine/dispatch.h"
#include "engine/result.h"
#include "engine/symbology_table.h"
#include "platform/kernel/codepage.h"
#include "render/layout.h"
#include "render/retail_layout.h"

namespace {

// DrawText flags of the text placement.
constexpr int DT_TOP = 0x0;
constexpr int DT_LEFT = 0x0;
constexpr int DT_CENTER = 0x1;
constexpr int DT_RIGHT = 0x2;
constexpr int DT_VCENTER = 0x4;
constexpr int DT_BOTTOM = 0x8;
constexpr int DEFAULT_CHAR_SIZE = 14;

// The renderer draws most symbologies 50 modules high (100 pixels at the
// default 2 pixels per module), with the border at each edge; bars lower
// than MIN_CLEAR_BARS pixels do not scan.
constexpr int PICTURE_HEIGHT_MODULES = 50;
constexpr int DEFAULT_SCALE = 2;
constexpr int MAX_SCALE = 100;
constexpr int DEFAULT_DPI = 96;
constexpr int MIN_CLEAR_BARS = 15;
constexpr double MM_PER_INCH = 25.4;

struct Keyword {
  const char* name;
  int flags;
};
constexpr Keyword TEXT_PLACES[] = {{"top", DT_TOP}, {"bottom", DT_BOTTOM}, {"center", DT_VCENTER}};
constexpr Keyword TEXT_ALIGNMENTS[] = {{"left", DT_LEFT}, {"center", DT_CENTER}, {"right", DT_RIGHT}};

std::string quoted(const OptionValue& option) { return option.spelling + " '" + option.value + "'"; }

RequestProblem usage(std::string message) { return {std::move(message), true}; }
RequestProblem refused(std::string message) { return {std::move(message), false}; }

RequestProblem keyword(const OptionValue* option, std::span<const Keyword> keywords, std::optional<int>& out) {
  if (option == nullptr) return {};
  std::string choices;
  for (const Keyword& k : keywords) {
    if (option->value == k.name) {
      out = k.flags;
      return {};
    }
    choices += choices.empty() ? k.name : std::string("|") + k.name;
  }
  return usage(option->spelling + ": '" + option->value + "' is not one of " + choices);
}

// A 16-bit property value; negative values only where allowed.
RequestProblem short_value(const OptionValue* option, bool negative_allowed, std::optional<int>& out) {
  if (option == nullptr) return {};
  int parsed = 0;
  if (UsageError error = parse_int32(option->value.c_str(), parsed); !error.empty())
    return usage(option->spelling + ": " + error);
  if (parsed < -32768 || parsed > 32767)
    return usage(option->spelling + ": '" + option->value + "' is out of range -32768 to 32767");
  if (!negative_allowed && parsed < 0) return usage(option->spelling + ": '" + option->value + "' is negative");
  out = parsed;
  return {};
}

// A value from least to most.
RequestProblem ranged_value(const OptionValue* option, int least, int most, std::optional<int>& out) {
  if (option == nullptr) return {};
  int parsed = 0;
  if (UsageError error = parse_int32(option->value.c_str(), parsed); !error.empty())
    return usage(option->spelling + ": " + error);
  if (parsed < least || parsed > most)
    return usage(option->spelling + ": '" + option->value + "' is out of range " + std::to_string(least) + " to " +
                 std::to_string(most));
  out = parsed;
  return {};
}

// --module-mm: the whole number of dots per module nearest to the width at
// the resolution, at least one.
RequestProblem module_width_in_mm(const OptionValue* option, EncodeRequest& request) {
  if (option == nullptr) return {};
  const char* text = option->value.c_str();
  char* end = nullptr;
  double mm = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(mm) || mm <= 0)
    return usage(option->spelling + ": '" + option->value + "' is not a width in millimetres above 0");
  if (request.scale) return usage("give --scale or --module-mm, not both");
  int dpi = request.dpi.value_or(DEFAULT_DPI);
  double dots = std::max(1.0, std::round(mm * dpi / MM_PER_INCH));
  if (dots > MAX_SCALE)
    return usage(option->spelling + ": '" + option->value + "' is " + std::to_string(static_cast<long>(dots)) +
                 " dots per module at " + std::to_string(dpi) + " dpi, at most " + std::to_string(MAX_SCALE));
  request.scale = static_cast<int>(dots);
  char chosen[160];
  std::snprintf(chosen, sizeof chosen, "%s %s at %d dpi: %d dots per module (%.3f mm)", option->spelling.c_str(),
                option->value.c_str(), dpi, *request.scale, *request.scale * MM_PER_INCH / dpi);
  request.scale_note = chosen;
  return {};
}

RequestProblem colour(const OptionValue* option, std::optional<COLORREF>& out) {
  if (option == nullptr) return {};
  COLORREF parsed = 0;
  if (UsageError error = parse_rgb_colour(option->value.c_str(), parsed); !error.empty())
    return usage(option->spelling + ": " + error);
  out = parsed;
  return {};
}

// --bg: a colour, or a transparent background.
RequestProblem background(const OptionValue* option, EncodeRequest& request) {
  if (option == nullptr || option->value != "transparent") return colour(option, request.back_color);
  request.transparent = true;
  return {};
}

// A setting text that must fit its record field once in Windows-1252.
RequestProblem setting_text(const OptionValue* option, std::size_t capacity, std::optional<std::string>& out) {
  if (option == nullptr) return {};
  std::string field(capacity, '\0');
  if (UsageError error = parse_ansi_text(option->value.c_str(), field.data(), capacity); !error.empty())
    return usage(option->spelling + ": " + error);
  out = option->value;
  return {};
}

// The data in Windows-1252, within the record's 99 characters.
RequestProblem data_text(const OptionValue& option, std::string& ansi) {
  if (!ansi_from_utf8(option.value, ansi)) {
    char field[DATA_TEXT_SIZE];
    return usage(option.spelling + ": " + parse_ansi_text(option.value.c_str(), field, sizeof field));
  }
  if (ansi.size() >= DATA_TEXT_SIZE)
    return usage(option.spelling + ": at most " + std::to_string(DATA_TEXT_SIZE - 1) + " characters, not " +
                 std::to_string(ansi.size()));
  return {};
}

// The record as the component will encode it: the symbology, the layout
// settings the dispatcher may force, and the data.
struct Scratch {
  BarcodeSymbol symbol{};
  int result = RESULT_OK;
};

void encode_on_scratch(Scratch& scratch, int symbology, const std::string& ansi, const EncodeRequest& request) {
  reset_symbol(scratch.symbol);
  scratch.symbol.symbology = symbology;
  scratch.symbol.white_space_width = request.whitespace.value_or(scratch.symbol.white_space_width);
  scratch.symbol.border_width = request.border.value_or(scratch.symbol.border_width);
  if (request.bind || request.box) scratch.symbol.output_options = request.box ? OUTPUT_BOX : OUTPUT_BIND;
  set_symbol_data(scratch.symbol, ansi, true);
  scratch.result = encode_symbol(scratch.symbol, scratch.symbol.data_text);
}

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Full-length EAN/UPC data: a right check digit is dropped, since the
// component adds it again; a wrong one is refused with the right one.
RequestProblem drop_check_digit(const OptionValue& option, int encoded_as, std::string& ansi) {
  std::size_t plus = ansi.find('+');
  std::string main = ansi.substr(0, plus);
  const Symbology* row = find_symbology(encoded_as);
  if (row == nullptr || !all_digits(main)) return {};
  if (std::find(row->full_lengths.begin(), row->full_lengths.end(), static_cast<int>(main.size())) ==
      row->full_lengths.end())
    return {};
  Scratch scratch;
  EncodeRequest plain;
  encode_on_scratch(scratch, encoded_as, main.substr(0, main.size() - 1), plain);
  std::string shown = scratch.symbol.data_text;
  if (is_error(scratch.result) || shown.size() != main.size()) return {};
  if (shown.back() != main.back())
    return refused(quoted(option) + ": the check digit is " + std::string(1, main.back()) + ", it should be " +
                   std::string(1, shown.back()));
  ansi.erase(main.size() - 1, 1);
  return {};
}

std::string describe_problem(const OptionValue& data, const Symbology& name, const char* message) {
  std::string reason = message;
  if (reason.starts_with("error: ")) reason.erase(0, 7);
  return quoted(data) + ": " + reason + "; " + name.title + " takes " + name.data;
}

std::string as_typed(const ParsedOptions& options, const char* long_name) {
  const OptionValue* option = options.find(long_name);
  if (option == nullptr) return {};
  return option->value.empty() ? option->spelling : option->spelling + " " + option->value;
}

// The options among long_names that were given, as typed, joined by "with".
std::string typed_among(const ParsedOptions& options, std::initializer_list<const char*> long_names) {
  std::string typed;
  for (const char* long_name : long_names)
    if (options.has(long_name)) typed += (typed.empty() ? "" : " with ") + as_typed(options, long_name);
  return typed;
}

// Whether text above or below the bars has a band of its own: with a bar
// height, and in the retail layout.
bool text_has_own_band(const EncodeRequest& request) { return request.bar_height || request.retail; }

// Text taller than the band it stands in covers the bars; too little bar
// height left clear of it (or of the border) does not scan. A bar height
// given is kept as it is.
RequestProblem check_bar_height(const ParsedOptions& options, const EncodeRequest& request, const Scratch& scratch) {
  const BarcodeSymbol& symbol = scratch.symbol;
  const Symbology* row = find_symbology(symbol.symbology);
  if ((row != nullptr && row->row_modules != 0) || request.bar_height) return {};
  long long module = request.scale.value_or(DEFAULT_SCALE);
  long long band = module * symbol.border_width;
  long long bars = PICTURE_HEIGHT_MODULES * module - 2 * band;
  if (bars < MIN_CLEAR_BARS)
    return usage(typed_among(options, {"border", "text", "char-size"}) + ": the border leaves the bars " +
                 std::to_string(std::max(bars, 0LL)) + " pixels high, at least " + std::to_string(MIN_CLEAR_BARS) +
                 " are needed");
  int char_size = request.char_size.value_or(0);
  if (char_size <= 0 || (text_has_own_band(request) && request.text_place != DT_VCENTER)) return {};
  long long clear = request.text_place == DT_VCENTER ? (bars - char_size) / 2 : bars - std::max(0LL, char_size - band);
  if (clear >= MIN_CLEAR_BARS) return {};
  return usage(typed_among(options, {"text", "char-size", "border"}) + ": the text would hide the bars, leaving " +
               std::to_string(std::max(clear, 0LL)) + " pixels of them clear, at least " +
               std::to_string(MIN_CLEAR_BARS) + " are needed; give a smaller --char-size" +
               (request.text_place == DT_VCENTER ? "" : " or a larger --border"));
}

// Options the symbology overrides or does not draw.
void warn_ignored(const ParsedOptions& options, const EncodeRequest& request, const Scratch& scratch,
                  const Symbology& name, std::vector<std::string>& warnings) {
  const BarcodeSymbol& symbol = scratch.symbol;
  auto overridden = [&](const char* option, bool differs, const std::string& what) {
    if (options.has(option) && differs)
      warnings.push_back(as_typed(options, option) + " is ignored: " + name.title + " is drawn with " + what);
  };
  overridden("whitespace", symbol.white_space_width != request.whitespace.value_or(symbol.white_space_width),
             "a quiet zone of " + std::to_string(symbol.white_space_width) + " modules");
  overridden("border", symbol.border_width != request.border.value_or(symbol.border_width),
             "a border of " + std::to_string(symbol.border_width) + " modules");
  const char* forced_bars = symbol.output_options == OUTPUT_BOX ? "a box" : "bars above and below";
  overridden("bind", symbol.output_options != OUTPUT_BIND, forced_bars);
  overridden("box", symbol.output_options != OUTPUT_BOX, forced_bars);
  bool text_drawn = request.char_size.value_or(0) > 0;
  if (text_drawn && symbol.data_text[0] == '\0' && options.has("text"))
    warnings.push_back(as_typed(options, "text") + " is ignored: " + name.title + " is drawn without its text");
  long long band = static_cast<long long>(request.scale.value_or(DEFAULT_SCALE)) * symbol.border_width;
  if (text_drawn && symbol.output_options == OUTPUT_BOX && request.text_place != DT_VCENTER &&
      !text_has_own_band(request) &&
      request.char_size.value_or(0) > band)
    warnings.push_back(as_typed(options, "text") + ": no room is left in the box of " + name.title + " for text " +
                       std::to_string(*request.char_size) + " pixels high; it covers the box");
}

// The settings the text options imply: a font height when text is asked
// for, a placement when only a height is given, and a border the text fits
// in when it goes above or below the bars and has no band of its own.
void complete_text_settings(EncodeRequest& request) {
  bool text_asked = request.text_place || request.text_alignment;
  if (text_asked && !request.char_size) request.char_size = DEFAULT_CHAR_SIZE;
  if (!request.char_size || *request.char_size == 0) return;
  request.text_place = request.text_place.value_or(DT_BOTTOM);
  request.text_alignment = request.text_alignment.value_or(DT_CENTER);
  if (!request.border && *request.text_place != DT_VCENTER && !text_has_own_band(request))
    request.border = (*request.char_size + 3) / 2 + 1;
}

// EAN, UPC and ISBN with --text: the retail layout, unless --plain-text.
bool retail_layout(const ParsedOptions& options, int encoded_as) {
  return options.has("text") && !options.has("plain-text") && has_retail_layout(encoded_as);
}

RequestProblem read_settings(const ParsedOptions& options, EncodeRequest& request) {
  RequestProblem problems[] = {
      short_value(options.find("whitespace"), false, request.whitespace),
      short_value(options.find("border"), false, request.border),
      short_value(options.find("rotate"), true, request.rotate),
      short_value(options.find("char-size"), false, request.char_size),
      keyword(options.find("text"), TEXT_PLACES, request.text_place),
      keyword(options.find("text-align"), TEXT_ALIGNMENTS, request.text_alignment),
      setting_text(options.find("font"), FONT_NAME_SIZE, request.font),
      setting_text(options.find("prefix"), AFFIX_SIZE, request.prefix),
      setting_text(options.find("suffix"), AFFIX_SIZE, request.suffix),
      colour(options.find("fg"), request.fore_color),
      background(options.find("bg"), request),
      ranged_value(options.find("height"), 1, 32767, request.bar_height),
      ranged_value(options.find("scale"), 1, MAX_SCALE, request.scale),
      ranged_value(options.find("dpi"), 1, 32767, request.dpi),
  };
  for (RequestProblem& problem : problems)
    if (!problem.empty()) return problem;
  request.bind = options.has("bind");
  request.box = options.has("box");
  if (request.bind && request.box) return usage("give --bind or --box, not both");
  if (RequestProblem problem = module_width_in_mm(options.find("module-mm"), request); !problem.empty())
    return problem;
  request.retail = retail_layout(options, symbology_fate(request.symbology).encoded_as);
  complete_text_settings(request);
  return {};
}

}  // namespace

RequestProblem read_encode_request(const ParsedOptions& options, EncodeRequest& request,
                                   std::vector<std::string>& warnings) {
  const OptionValue* symbology = options.find("symbology");
  if (symbology == nullptr) return usage("-s is required: give a symbology by name or number ('tresslin symbologies')");
  if (UsageError error = encodable_symbology(*symbology, request.symbology); !error.empty()) return usage(error);
  if (RequestProblem problem = read_settings(options, request); !problem.empty()) return problem;

  int encoded_as = symbology_fate(request.symbology).encoded_as;
  const Symbology& name = *find_symbology(encoded_as);

  const OptionValue* data = options.find("data");
  OptionValue no_data{"-d", ""};
  std::string ansi;
  if (data != nullptr)
    if (RequestProblem problem = data_text(*data, ansi); !problem.empty()) return problem;
  if (data != nullptr)
    if (RequestProblem problem = drop_check_digit(*data, encoded_as, ansi); !problem.empty()) return problem;
  Scratch scratch;
  encode_on_scratch(scratch, request.symbology, ansi, request);
  if (ansi.empty()) {
    if (!options.has("allow-empty"))
      return usage(data == nullptr ? "-d is required: give the text to encode"
                                   : data->spelling + ": the text is empty");
    if (is_error(scratch.result))
      return usage(std::string("--allow-empty: ") + name.title + " needs data: " + name.data);
  }
  if (is_error(scratch.result))
    return refused(describe_problem(data != nullptr ? *data : no_data, name, scratch.symbol.error_text));
  request.data = utf8_from_ansi(ansi);
  if (RequestProblem problem = check_bar_height(options, request, scratch); !problem.empty()) return problem;
  warn_ignored(options, request, scratch, name, warnings);
  return {};
}
