// Reading tresslin encode's options into the component's settings, and
// wording the component's answers back in the options the user typed.
#include "cli/encode_request.h"

#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "cli/option_values.h"
#include "com/settings.h"
#include "engine/symbology_table.h"

namespace {

// DrawText flags of the text placement.
constexpr int DT_TOP = 0x0;
// TOP and LEFT are zero so that text_align is simply place | alignment: bottom with right gives
// 0x8 | 0x2 = 0xA, and top with left gives 0.
constexpr int DT_LEFT = 0x0;
constexpr int DT_CENTER = 0x1;
constexpr int DT_RIGHT = 0x2;
constexpr int DT_VCENTER = 0x4;
constexpr int DT_BOTTOM = 0x8;
// Font height used when --text or --text-align is given without --char-size.
constexpr int DEFAULT_CHAR_SIZE = 14;
constexpr int MAX_SCALE = 100;
constexpr int DEFAULT_DPI = 96;
constexpr double MM_PER_INCH = 25.4;
constexpr std::size_t SHOWN_DATA = 40;

struct Keyword {
  const char* name;
  int value;
};
// keyword() matches these names exactly and case-sensitively; when nothing matches, its message
// lists them in this order, joined by '|'.
constexpr Keyword TEXT_PLACES[] = {{"top", DT_TOP}, {"bottom", DT_BOTTOM}, {"center", DT_VCENTER}};
constexpr Keyword TEXT_ALIGNMENTS[] = {{"left", DT_LEFT}, {"center", DT_CENTER}, {"right", DT_RIGHT}};
// --ecc tries these letters first and otherwise reads a plain number, so 'H' gives 3 and '5' gives
// 5.
constexpr Keyword QR_LEVELS[] = {{"L", 0}, {"M", 1}, {"Q", 2}, {"H", 3}};
constexpr Keyword SHAPES[] = {{"square", 0}, {"rectangle", 1}, {"any", 2}};
constexpr Keyword MICRO_QR_VERSIONS[] = {{"M1", 1}, {"M2", 2}, {"M3", 3}, {"M4", 4}};

// The number options that set one setting each, by option name.
struct NumberOption {
  const char* option;
  int32_t tresslin_options::*field;
};
// numbers() reads these in this order and stops at the first bad value, so with both --border x
// and --rows y only --border is reported.
constexpr NumberOption NUMBER_OPTIONS[] = {
    {"whitespace", &tresslin_options::quiet_zone}, {"border", &tresslin_options::border_width},
    {"rotate", &tresslin_options::rotate_angle},   {"char-size", &tresslin_options::char_size},
    {"height", &tresslin_options::bar_height},     {"scale", &tresslin_options::module_width},
    {"dpi", &tresslin_options::resolution},        {"mask", &tresslin_options::mask},
    {"eci", &tresslin_options::eci},               {"rows", &tresslin_options::rows},
    {"columns", &tresslin_options::columns},       {"row-height", &tresslin_options::row_height},
    {"mode", &tresslin_options::mode},             {"layers", &tresslin_options::layers},
    {"segments", &tresslin_options::segments},
};

// Flags that set a setting to 1.
struct FlagOption {
  const char* option;
  int32_t tresslin_options::*field;
  const char* setting;  // the field name the flag is typed for
};
// An empty setting records nothing in request.typed, so messages about that field use
// typed_or_named's fallback instead of the typed words.
constexpr FlagOption FLAG_OPTIONS[] = {
    {"gs1", &tresslin_options::gs1, "gs1"},
    {"no-boost", &tresslin_options::no_boost, "no_boost"},
    {"dmre", &tresslin_options::dmre, "dmre"},
    {"allow-empty", &tresslin_options::allow_empty, ""},
    {"lenient", &tresslin_options::lenient, ""},
};

RequestProblem usage(std::string message) { return {std::move(message), true}; }

std::string as_typed(const OptionValue& option) {
  // Flags carry no value and show as their spelling alone, e.g. '--gs1'; other options show as
  // e.g. '--scale 3'.
  return option.value.empty() ? option.spelling : option.spelling + " " + option.value;
}

// The data as a message shows it: quoted, and cut when long.
std::string shown_data(const OptionValue& option) {
  // A 50-byte value shows its first 40 bytes followed by '...', inside single quotes after the
  // option's spelling.
  std::string value = option.value.size() > SHOWN_DATA ? option.value.substr(0, SHOWN_DATA) + "..." : option.value;
  return option.spelling + " '" + value + "'";
}

// Reads the options into request_ in one call of read(). It keeps references, so both the options
// and the request must outlive it.
class RequestReader {
 public:
  RequestReader(const ParsedOptions& options, EncodeRequest& request) : options_(options), request_(request) {}

  RequestProblem read() {
    // Starts from the component's defaults, so any option not given leaves its setting as the
    // component sets it.
    tresslin_options_init(&request_.options);
    // A braced list is evaluated left to right, so every reader runs in this order even after one
    // fails. scale() depends on this, because it reads the resolution that numbers() has already
    // set. Only the first problem is returned.
    RequestProblem problems[] = {symbology(), data(), numbers(), flags(), layout(), texts(), colours(),
                                 scale(),     ecc(),  version(), matrix_keywords()};
    for (RequestProblem& problem : problems)
      if (!problem.empty()) return problem;
    // Runs only when every reader succeeded, because it needs the symbology and the text place and
    // alignment.
    complete_text_settings();
    return {};
  }

 private:
  // Keyed by the settings field; a later note for the same field replaces an earlier one.
  void note(const char* field, const OptionValue& option) { request_.typed[field] = as_typed(option); }

  // The setting's field for an option, from the settings table.
  void note_option(const char* option_name, const OptionValue& option) {
    if (const SettingSpec* spec = find_setting_by_option(option_name)) note(spec->field, option);
  }

  RequestProblem integer(const OptionValue& option, int32_t& out) {
    int parsed = 0;
    if (UsageError error = parse_int32(option.value.c_str(), parsed); !error.empty())
      return usage(option.spelling + ": " + error);
    out = parsed;
    return {};
  }

  // An absent option leaves out as it was. choices grows during the scan, so it holds the whole
  // list only when nothing matched, e.g. "--text: 'up' is not one of top|bottom|center".
  RequestProblem keyword(const char* name, std::span<const Keyword> keywords, int32_t& out) {
    const OptionValue* option = options_.find(name);
    if (option == nullptr) return {};
    std::string choices;
    for (const Keyword& k : keywords) {
      if (option->value == k.name) {
        out = k.value;
        return {};
      }
      choices += choices.empty() ? k.name : std::string("|") + k.name;
    }
    return usage(option->spelling + ": '" + option->value + "' is not one of " + choices);
  }

  RequestProblem symbology() {
    const OptionValue* option = options_.find("symbology");
    if (option == nullptr) return usage("-s is required: give a symbology by name or number ('tresslin symbologies')");
    note("symbology", *option);
    bool gs1 = false;
    // A name is tried first. The lookup also reports through gs1 whether the name stands for a GS1
    // form; a given --gs1 still sets the flag to 1 later, in flags().
    if (const Symbology* row = find_symbology_name(option->value, &gs1)) {
      request_.options.symbology = row->number;
      request_.options.gs1 = gs1;
      return {};
    }
    // Text that matched no name is read as a number only when it starts with a sign or a digit. So
    // an empty value or a letter-led unknown name gets the name message, while '20' gives
    // symbology 20.
    if (option->value.empty() || std::string("+-0123456789").find(option->value[0]) == std::string::npos)
      return usage(option->spelling + " " + option->value + ": no symbology has this name; 'tresslin symbologies' lists them");
    return integer(*option, request_.options.symbology);
  }

  RequestProblem data() {
    const OptionValue* text = options_.find("data");
    const OptionValue* hex = options_.find("data-hex");
    if (text != nullptr && hex != nullptr) return usage("give -d or --data-hex, not both");
    if (text == nullptr && hex == nullptr) return usage("-d is required: give the text to encode");
    if (text != nullptr) {
      request_.data = text->value;
      request_.typed["data"] = shown_data(*text);
    } else {
      // Hex input is decoded into bytes, at most MAX_DATA_BYTES of them, and data_bytes is set to
      // 1 only on this path.
      if (UsageError error = parse_hex_bytes(hex->value.c_str(), request_.data, MAX_DATA_BYTES); !error.empty())
        return usage(hex->spelling + ": " + error);
      request_.options.data_bytes = 1;
      request_.typed["data"] = shown_data(*hex);
    }
    return {};
  }

  RequestProblem numbers() {
    for (const NumberOption& number : NUMBER_OPTIONS) {
      const OptionValue* option = options_.find(number.option);
      if (option == nullptr) continue;
      // Parsed straight into the field through the member pointer, then noted under the field that
      // the settings table gives for the option.
      if (RequestProblem problem = integer(*option, request_.options.*number.field); !problem.empty()) return problem;
      note_option(number.option, *option);
    }
    if (const OptionValue* size = options_.find("size")) {
      int rows = 0, columns = 0;
      char rest = 0;
      // Exactly two conversions must succeed: '18x18' is taken, while '18x18a' converts three and
      // '18' converts one, so both are refused. Because it is parsed after the number loop, --size
      // overrides --rows and --columns, and both fields are noted with --size's wording.
      if (std::sscanf(size->value.c_str(), "%dx%d%c", &rows, &columns, &rest) != 2)
        return usage(size->spelling + ": '" + size->value + "' is not a size ROWSxCOLUMNS");
      request_.options.rows = rows;
      request_.options.columns = columns;
      note("rows", *size);
      note("columns", *size);
    }
    return {};
  }

  RequestProblem flags() {
    for (const FlagOption& flag : FLAG_OPTIONS) {
      const OptionValue* option = options_.find(flag.option);
      if (option == nullptr) continue;
      request_.options.*flag.field = 1;
      if (*flag.setting != '\0') note(flag.setting, *option);
    }
    if (options_.has("compact") && options_.has("full")) return usage("give --compact or --full, not both");
    for (auto [name, form] : {std::pair{"compact", 1}, std::pair{"full", 2}})
      if (const OptionValue* option = options_.find(name)) {
        request_.options.form = form;
        note("form", *option);
      }
    return {};
  }

  RequestProblem layout() {
    const OptionValue* bind = options_.find("bind");
    const OptionValue* box = options_.find("box");
    if (bind != nullptr && box != nullptr) return usage("give --bind or --box, not both");
    if (bind != nullptr || box != nullptr) {
      request_.options.output_options = box != nullptr ? TRESSLIN_BARS_BOX : TRESSLIN_BARS_BIND;
      note("output_options", box != nullptr ? *box : *bind);
    }
    // -1 marks an option that was not given; complete_text_settings then supplies the defaults.
    int32_t place = -1, alignment = -1;
    RequestProblem problems[] = {keyword("text", TEXT_PLACES, place), keyword("text-align", TEXT_ALIGNMENTS, alignment)};
    for (RequestProblem& problem : problems)
      if (!problem.empty()) return problem;
    text_place_ = place;
    text_alignment_ = alignment;
    // Both are noted under text_align, so when both are given, messages show --text-align's words.
    for (const char* name : {"text", "text-align"})
      if (const OptionValue* option = options_.find(name)) note("text_align", *option);
    return {};
  }

  RequestProblem texts() {
    struct Text {
      const char* option;
      std::string EncodeRequest::*storage;
    };
    const Text texts[] = {{"font", &EncodeRequest::font},
                          {"prefix", &EncodeRequest::prefix},
                          {"suffix", &EncodeRequest::suffix},
                          {"primary", &EncodeRequest::primary}};
    for (const Text& text : texts) {
      const OptionValue* option = options_.find(text.option);
      if (option == nullptr) continue;
      request_.*text.storage = option->value;
      note_option(text.option, *option);
    }
    return {};
  }

  RequestProblem colour(const char* name, uint32_t& out) {
    const OptionValue* option = options_.find(name);
    if (option == nullptr) return {};
    COLORREF parsed = 0;
    if (UsageError error = parse_rgb_colour(option->value.c_str(), parsed); !error.empty())
      return usage(option->spelling + ": " + error);
    out = parsed;
    note_option(name, *option);
    return {};
  }

  RequestProblem colours() {
    if (RequestProblem problem = colour("fg", request_.options.fore_color); !problem.empty()) return problem;
    const OptionValue* background = options_.find("bg");
    // 'transparent' sets transparent_back and leaves back_color at its default; any other --bg
    // value is parsed as a colour.
    if (background == nullptr || background->value != "transparent") return colour("bg", request_.options.back_color);
    request_.options.transparent_back = 1;
    note("transparent_back", *background);
    return {};
  }

  // --module-mm: the whole number of dots per module nearest to the width at
  // the resolution, at least one.
  RequestProblem scale() {
    const OptionValue* option = options_.find("module-mm");
    if (option == nullptr) return {};
    const char* text = option->value.c_str();
    char* end = nullptr;
    double mm = std::strtod(text, &end);
    // The whole value must be a finite number above 0: '0.33' is taken, while '0.33mm', 'inf', '0'
    // and '-1' are refused.
    if (end == text || *end != '\0' || !std::isfinite(mm) || mm <= 0)
      return usage(option->spelling + ": '" + option->value + "' is not a width in millimetres above 0");
    // Checked after the value itself, so a bad width is reported before the conflict with --scale.
    if (options_.has("scale")) return usage("give --scale or --module-mm, not both");
    // Worked example: 0.33 mm at --dpi 300 is 0.33 * 300 / 25.4 = 3.90, rounded to 4 dots and
    // shown as 0.339 mm; at the default 96 dpi it is 1.25, so 1 dot.
    int dpi = options_.has("dpi") ? request_.options.resolution : DEFAULT_DPI;
    // Never below one dot: 0.1 mm at 96 dpi is 0.38, which rounds to 0 and is raised to 1.
    double dots = std::max(1.0, std::round(mm * dpi / MM_PER_INCH));
    // More than 100 dots is refused: 10 mm at 300 dpi is 118 dots.
    if (dots > MAX_SCALE)
      return usage(option->spelling + ": '" + option->value + "' is " + std::to_string(static_cast<long>(dots)) +
                   " dots per module at " + std::to_string(dpi) + " dpi, at most " + std::to_string(MAX_SCALE));
    request_.options.module_width = static_cast<int32_t>(dots);
    note("module_width", *option);
    char chosen[160];
    std::snprintf(chosen, sizeof chosen, "%s %s at %d dpi: %d dots per module (%.3f mm)", option->spelling.c_str(),
                  option->value.c_str(), dpi, request_.options.module_width,
                  request_.options.module_width * MM_PER_INCH / dpi);
    request_.scale_note = chosen;
    return {};
  }

  // --ecc: a QR Code level by its letter, or a number.
  RequestProblem ecc() {
    const OptionValue* option = options_.find("ecc");
    if (option == nullptr) return {};
    note("ecc", *option);
    // The letters give 0 to 3; any other value is read as a plain number, for PDF417 levels or an
    // Aztec percentage.
    for (const Keyword& level : QR_LEVELS)
      if (option->value == level.name) {
        request_.options.ecc = level.value;
        return {};
      }
    return integer(*option, request_.options.ecc);
  }

  // --version: a number, or M1 to M4 for Micro QR.
  RequestProblem version() {
    const OptionValue* option = options_.find("version");
    if (option == nullptr) return {};
    note("version", *option);
    for (const Keyword& micro : MICRO_QR_VERSIONS)
      if (option->value == micro.name) {
        request_.options.version = micro.value;
        return {};
      }
    return integer(*option, request_.options.version);
  }

  RequestProblem matrix_keywords() {
    RequestProblem problem = keyword("shape", SHAPES, request_.options.shape);
    if (const OptionValue* option = options_.find("shape")) note("shape", *option);
    return problem;
  }

  // What the text options imply: a font height when text is asked for, a
  // placement when only a height is given, a border the text fits in when it
  // stands above or below bars that have no band for it, and the retail
  // layout of EAN and UPC.
  void complete_text_settings() {
    tresslin_options& o = request_.options;
    bool text_asked = text_place_ >= 0 || text_alignment_ >= 0;
    // A given --char-size is kept, even 0, so --text with --char-size 0 draws no text and returns
    // below.
    if (text_asked && !options_.has("char-size")) o.char_size = DEFAULT_CHAR_SIZE;
    const Symbology* row = find_symbology(o.symbology);
    // Needs --text itself (not --text-align alone), no --plain-text, and a symbology that the
    // table marks as retail.
    o.retail_layout = options_.has("text") && !options_.has("plain-text") && row != nullptr && row->retail;
    if (o.char_size <= 0) return;
    // The defaults are bottom and center, so --text-align right alone gives 0x8 | 0x2 = 0xA.
    int place = text_place_ >= 0 ? text_place_ : DT_BOTTOM;
    o.text_align = place | (text_alignment_ >= 0 ? text_alignment_ : DT_CENTER);
    // Bars with a text band of their own need no border: a given --height, the retail layout, and
    // stacked or matrix symbols.
    bool own_band = options_.has("height") || o.retail_layout ||
                    (row != nullptr && (row->kind == SymbolKind::STACKED || row->kind == SymbolKind::MATRIX));
    // The border is sized to the text: char size 14 gives (14 + 3) / 2 + 1 = 9. This applies only
    // when --border is absent and the text is not placed over the middle of the bars.
    if (!options_.has("border") && place != DT_VCENTER && !own_band) o.border_width = (o.char_size + 3) / 2 + 1;
  }

  const ParsedOptions& options_;
  EncodeRequest& request_;
  int32_t text_place_ = -1;
  int32_t text_alignment_ = -1;
};

// The option names of a setting's field for messages: as typed, else the
// option alone.
std::string typed_or_named(const EncodeRequest& request, const std::string& field) {
  // The typed words come first, e.g. '--scale 3'; failing those, '--' and the option from the
  // settings table; failing that, the bare field.
  if (auto typed = request.typed.find(field); typed != request.typed.end()) return typed->second;
  const SettingSpec* spec = find_setting_by_field(field);
  return spec != nullptr ? std::string("--") + spec->option : field;
}

// A component message naming a setting at its start ("error: FIELD ..." or
// "warning: FIELD ..."), with the field replaced.
std::string renamed(const EncodeRequest& request, const std::string& line) {
  for (const char* severity : {"error: ", "warning: "}) {
    if (!line.starts_with(severity)) continue;
    std::string rest = line.substr(std::strlen(severity));
    std::string field = rest.substr(0, rest.find(' '));
    // A first word that is not a settings field leaves the line untouched.
    if (find_setting_by_field(field) == nullptr) return line;
    return severity + typed_or_named(request, field) + rest.substr(field.size());
  }
  return line;
}

}  // namespace

// Copies the settings and points the data and text fields at this request's strings, so the copy
// is usable only while the request lives unchanged. Empty texts become null, while data is set
// even when it is empty.
tresslin_options EncodeRequest::with_texts() const {
  tresslin_options with = options;
  with.data = data.c_str();
  with.data_length = data.size();
  auto text = [](const std::string& value) { return value.empty() ? nullptr : value.c_str(); };
  with.font_name = text(font);
  with.prefix = text(prefix);
  with.suffix = text(suffix);
  with.primary = text(primary);
  return with;
}

RequestProblem read_encode_request(const ParsedOptions& options, EncodeRequest& request) {
  return RequestReader(options, request).read();
}

std::string in_users_words(const EncodeRequest& request, const std::string& component_message,
                           const std::string& refused_setting) {
  constexpr std::string_view ERROR = "error: ";
  // When the data is refused and the message does not start with 'data', the typed data is put in
  // front and, if the symbology is known, what that symbology takes is appended.
  if (refused_setting == "data" && component_message.starts_with(ERROR) &&
      !component_message.starts_with("error: data ")) {
    const Symbology* row = find_symbology(request.options.symbology);
    std::string words = typed_or_named(request, "data") + ": " + component_message.substr(ERROR.size());
    return row != nullptr ? words + "; " + row->title + " takes " + row->data : words;
  }
  std::string words;
  std::size_t start = 0;
  // Otherwise each line is renamed on its own and the lines are rejoined with LF; an empty message
  // gives an empty string.
  while (start < component_message.size()) {
    std::size_t end = component_message.find('\n', start);
    if (end == std::string::npos) end = component_message.size();
    std::string line = renamed(request, component_message.substr(start, end - start));
    words += (words.empty() ? "" : "\n") + line;
    start = end + 1;
  }
  return words;
}
