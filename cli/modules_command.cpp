// tresslin modules: resets the symbol record as InitWorkspace does, applies
// the options, encodes the data and prints the record.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/json_text.h"
#include "cli/option_values.h"
#include "cli/picture_output.h"
#include "cli/shared_options.h"
#include "cli/symbology_choice.h"
#include "engine/barcode_symbol.h"
#include "engine/dispatch.h"
#include "engine/result.h"
#include "engine/symbology_table.h"
#include "render/layout.h"
#include "platform/kernel/codepage.h"

namespace {

// The command's long help, shown through MODULES_COMMAND below. The fact names it lists for 2D
// symbols are what print_record_json prints from symbol.facts, and the output lines it describes
// are the ones print_record writes, so changing either output means changing this text too.
constexpr char DESCRIPTION[] =
    "Resets a symbol record as InitWorkspace does, applies the options, encodes\n"
    "the data and prints, one per line:\n"
    "  result: CODE        the encoder's result (above 4 is an error)\n"
    "  symbology: N        the number after normalisation\n"
    "  text: TEXT          the data text after encoding\n"
    "  message: TEXT       the record's error text\n"
    "  width: N            the width in modules\n"
    "  rows: N             the number of module rows\n"
    "then one line per module row of width characters: 1 dark, 0 light.\n"
    "With --json the same as one JSON object, the rows as an array of texts,\n"
    "with row_heights (the height of each row as drawn, in modules), shape\n"
    "(how modules are drawn: bars, squares or hexagons) and what a 2D encoder\n"
    "tells of its symbol (QR Code: version, level, mask; Data Matrix: size,\n"
    "data_codewords; PDF417: columns, rows, ecc, codewords; MaxiCode: mode;\n"
    "Aztec: layers, form).\n"
    "With --render the record is also painted as a picture is for a file and\n"
    "written as a binary PPM.\n"
    "The data is given as UTF-8 text or as hex bytes and kept whole; the text\n"
    "linear symbologies encode is its Windows-1252 form, and the printed text\n"
    "and message are that form as UTF-8, bytes below 0x20 and 0x7F as \\xNN.\n"
    "Every number is taken as the component's Symbology property takes it.\n";

// The exit statuses named here come from run below (0 or 1) and from usage_error (2).
constexpr char FOOTER[] =
    "examples:\n"
    "  tresslin modules -s code128 -d \"Tresslin-128\"\n"
    "  tresslin modules -s 20 --data-hex 41E90942 --json\n\n"
    "exit status: 0 when the result is 4 or below, 1 above, 2 for a usage error.\n";

// The options parse_options accepts for this command, besides --help. The long names are also the
// keys apply_options looks up, so renaming one here needs the same change there.
constexpr OptionSpec OPTIONS[] = {
    SYMBOLOGY_OPTION,
    DATA_OPTION,
    {0, "data-hex", "HEX", "the data as hex bytes 00 to FF, at most 8000"},
    WHITESPACE_OPTION,
    BORDER_OPTION,
    {0, "output-options", "N", "2 bind, 4 box, other values no bars (default 0)"},
    ROTATE_OPTION,
    CHAR_SIZE_OPTION,
    {0, "text-align", "N", "text placement flags (default 0)"},
    FONT_OPTION,
    PREFIX_OPTION,
    SUFFIX_OPTION,
    FG_OPTION,
    BG_OPTION,
    {0, "render", "FILE.ppm", "also write the rendered picture as a binary PPM"},
    JSON_OPTION,
};

// Applies the option named long_name, if given, with convert; a usage error
// names the option as typed.
template <typename Convert>
UsageError apply(const ParsedOptions& options, const char* long_name, Convert convert) {
  const OptionValue* option = options.find(long_name);
  if (option == nullptr) return {};
  // convert gets the raw text. A failure message is prefixed with the spelling the user typed, so
  // "--rotate=abc" reports "--rotate: 'abc' is not a whole number".
  UsageError error = convert(option->value.c_str());
  return error.empty() ? error : option->spelling + ": " + error;
}

UsageError apply_options(const ParsedOptions& options, BarcodeSymbol& symbol) {
  // The data comes only from -d or --data-hex, so the first stray word is reported as an error.
  if (!options.operands().empty()) return "unexpected argument '" + options.operands()[0] + "'";
  if (options.has("data") && options.has("data-hex")) return "give either --data or --data-hex, not both";
  if (!options.has("data") && !options.has("data-hex")) return "the data is missing: give -d TEXT or --data-hex HEX";
  // The symbology is handled before the other options, so an unknown symbology is reported ahead
  // of any other error. any_symbology also sets the record's gs1 flag.
  if (const OptionValue* symbology = options.find("symbology"))
    if (UsageError error = any_symbology(*symbology, symbol.symbology, symbol.matrix.gs1); !error.empty()) return error;
  // Each factory returns a converter bound to one record field. parse_int32 writes the field only
  // when the value parses, so a failed option leaves the reset value in place.
  auto integer = [](int& field) { return [&field](const char* value) { return parse_int32(value, field); }; };
  auto text = [](char* field, std::size_t capacity) {
    return [field, capacity](const char* value) { return parse_ansi_text(value, field, capacity); };
  };
  // quiet_zone_given is set before parsing, so it is true even when the value is rejected. That
  // case still ends in a usage error, and the record is then not encoded.
  auto quiet_zone = [](BarcodeSymbol& record) {
    return [&record](const char* value) {
      record.quiet_zone_given = true;
      return parse_int32(value, record.white_space_width);
    };
  };
  auto colour = [](COLORREF& field) { return [&field](const char* value) { return parse_rgb_colour(value, field); }; };
  // Text data must be well-formed UTF-8 of at most MAX_DATA_BYTES bytes. It reaches the record
  // through set_symbol_data with false, and hex bytes use the same call with true.
  auto data_text = [&symbol](const char* value) {
    std::string text;
    UsageError error = parse_utf8_text(value, text, MAX_DATA_BYTES);
    if (error.empty()) set_symbol_data(symbol, text, false);
    return error;
  };
  auto data_bytes = [&symbol](const char* value) {
    std::string bytes;
    UsageError error = parse_hex_bytes(value, bytes, MAX_DATA_BYTES);
    if (error.empty()) set_symbol_data(symbol, bytes, true);
    return error;
  };
  // The braced list is evaluated left to right, so each option is applied in this order. Every
  // apply runs even after one fails.
  UsageError errors[] = {
      apply(options, "data", data_text),
      apply(options, "data-hex", data_bytes),
      apply(options, "whitespace", quiet_zone(symbol)),
      apply(options, "border", integer(symbol.border_width)),
      apply(options, "output-options", integer(symbol.output_options)),
      apply(options, "rotate", integer(symbol.rotate_angle)),
      apply(options, "char-size", integer(symbol.char_size)),
      apply(options, "text-align", integer(symbol.text_align)),
      apply(options, "font", text(symbol.font_name, FONT_NAME_SIZE)),
      apply(options, "prefix", text(symbol.prefix, AFFIX_SIZE)),
      apply(options, "suffix", text(symbol.suffix, AFFIX_SIZE)),
      apply(options, "fg", colour(symbol.fore_color)),
      apply(options, "bg", colour(symbol.back_color)),
  };
  // Only the first error in the order above is reported, so a command line with several bad
  // options shows one message.
  for (const UsageError& error : errors)
    if (!error.empty()) return error;
  return {};
}

// A record text as UTF-8, with control bytes written as \xNN.
std::string printable(const char* field, std::size_t capacity) {
  std::string out;
  // The loop stops at the first NUL or at capacity, so a field filled to capacity without a
  // terminator is still read within bounds.
  for (std::size_t i = 0; i < capacity && field[i] != '\0'; ++i) {
    unsigned char byte = static_cast<unsigned char>(field[i]);
    // For example, a tab (0x09) prints as \x09, while 0xE9 goes through utf8_from_ansi one byte at
    // a time. That works because Windows-1252 is a single-byte code.
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += utf8_from_ansi(std::string_view(&field[i], 1));
    }
  }
  return out;
}

const char* shape_name(const BarcodeSymbol& symbol) {
  const Symbology* row = find_symbology(symbol.symbology);
  // A symbology missing from the table is shown as bars.
  switch (row != nullptr ? row->shape : ModuleShape::BARS) {
    case ModuleShape::SQUARES: return "squares";
    case ModuleShape::HEXAGONS: return "hexagons";
    case ModuleShape::BARS: break;
  }
  return "bars";
}

std::vector<std::string> module_rows(const BarcodeSymbol& symbol) {
  // Both counts are clamped before module_rows is indexed, and a negative count gives no lines.
  // The width and rows printed above the lines are the unclamped values.
  int rows = std::clamp(symbol.row_count, 0, MAX_ROWS);
  int width = std::clamp(symbol.width, 0, MAX_MODULES);
  std::vector<std::string> lines;
  for (int row = 0; row < rows; ++row) {
    std::string line(width, '0');
    // Any byte other than '1' prints as '0', so the output holds only the two digits.
    for (int column = 0; column < width; ++column) line[column] = symbol.module_rows[row][column] == '1' ? '1' : '0';
    lines.push_back(line);
  }
  return lines;
}

void print_record(int result, const BarcodeSymbol& symbol) {
  std::printf("result: %d\n", result);
  std::printf("symbology: %d\n", symbol.symbology);
  std::printf("text: %s\n", printable(symbol.data_text, DATA_TEXT_SIZE).c_str());
  std::printf("message: %s\n", printable(symbol.error_text, ERROR_TEXT_SIZE).c_str());
  std::printf("width: %d\n", symbol.width);
  std::printf("rows: %d\n", symbol.row_count);
  for (const std::string& line : module_rows(symbol)) std::printf("%s\n", line.c_str());
}

// The record texts as UTF-8 in JSON, control bytes as \u escapes.
std::string json_field(const char* field, std::size_t capacity) {
  // strnlen bounds the text at the field's capacity. json_string then escapes the converted UTF-8.
  return json_string(utf8_from_ansi(std::string_view(field, strnlen(field, capacity))));
}

// A 2D symbol's fact as a JSON value: a number, a word or a list.
std::string json_of(const SymbolFact& fact) {
  if (fact.kind == SymbolFact::Kind::WORD) return json_string(fact.text);
  // A NUMBER fact with no numbers throws from at(0) instead of reading past the vector. A LIST
  // such as {1, 2} prints as [1, 2].
  if (fact.kind == SymbolFact::Kind::NUMBER) return std::to_string(fact.numbers.at(0));
  std::string list = "[";
  for (std::size_t i = 0; i < fact.numbers.size(); ++i) list += (i ? ", " : "") + std::to_string(fact.numbers[i]);
  return list + "]";
}

void print_record_json(int result, const BarcodeSymbol& symbol) {
  // The shape is placed in quotes without escaping, since shape_name returns only fixed words.
  std::printf("{\"result\": %d, \"symbology\": %d, \"text\": %s, \"message\": %s, \"width\": %d, \"shape\": \"%s\", "
              "\"rows\": [",
              result, symbol.symbology, json_field(symbol.data_text, DATA_TEXT_SIZE).c_str(),
              json_field(symbol.error_text, ERROR_TEXT_SIZE).c_str(), symbol.width, shape_name(symbol));
  const char* separator = "";
  for (const std::string& line : module_rows(symbol)) {
    std::printf("%s\"%s\"", separator, line.c_str());
    separator = ", ";
  }
  std::printf("], \"row_heights\": [");
  separator = "";
  for (int height : drawn_row_heights(symbol)) {
    std::printf("%s%d", separator, height);
    separator = ", ";
  }
  std::printf("]");
  // Each 2D fact becomes one more key after row_heights. Its name is escaped like any other text.
  for (const SymbolFact& fact : symbol.facts) std::printf(", %s: %s", json_string(fact.name).c_str(), json_of(fact).c_str());
  std::printf("}\n");
}

int run(const ParsedOptions& options) {
  BarcodeSymbol symbol;
  reset_symbol(symbol);
  if (UsageError error = apply_options(options, symbol); !error.empty()) return usage_error(MODULES_COMMAND, error);

  // The record's own data text, set by apply_options, is the text handed to the encoder.
  int result = encode_symbol(symbol, symbol.data_text);
  const OptionValue* render = options.find("render");
  // Rendering happens before printing, and its outcome does not stop the record being printed.
  // Without --render, rendered counts as done.
  bool rendered = render == nullptr || write_rendering_ppm(symbol, render->value);
  if (options.has("json"))
    print_record_json(result, symbol);
  else
    print_record(result, symbol);
  // The result is 1 when the encoder's result is an error or the PPM could not be written, and 0
  // otherwise.
  return is_error(result) || !rendered ? 1 : 0;
}

}  // namespace

const Command MODULES_COMMAND = {
    "modules",
    "encode a text and print the module rows of the symbol",
    "[OPTIONS] (-d TEXT | --data-hex HEX)",
    DESCRIPTION,
    OPTIONS,
    FOOTER,
    run,
};
