// The C interface of <tresslin/tresslin.h>. A call fills a Workspace of its
// own from the options, through the settings table, and runs the road that
// Encode2File runs, writing the picture into memory: calls on different
// threads share nothing and run at the same time.

#include <tresslin/tresslin.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "com/c_options.h"
#include "com/label_encoding.h"
#include "com/settings.h"
#include "com/workspace.h"
#include "engine/symbology_table.h"
#include "platform/kernel/codepage.h"
#include "render/layout.h"

namespace {

// Accepts the enum values from BMP to ZPL; the static_assert below keeps them equal to
// LabelFormat, so the cast in encode_picture holds.
bool known_format(tresslin_format format) { return format >= TRESSLIN_BMP && format <= TRESSLIN_ZPL; }

static_assert(int{TRESSLIN_BMP} == int(LabelFormat::BMP) && int{TRESSLIN_GIF} == int(LabelFormat::GIF) &&
              int{TRESSLIN_PNG} == int(LabelFormat::PNG) && int{TRESSLIN_SVG} == int(LabelFormat::SVG) &&
              int{TRESSLIN_EPS} == int(LabelFormat::EPS) && int{TRESSLIN_PDF} == int(LabelFormat::PDF) &&
              int{TRESSLIN_ZPL} == int(LabelFormat::ZPL));

// Copies the caller's options over defaults, checks the format, fills a fresh Workspace, then
// encodes; any refusal returns before a picture is made, leaving bytes and size as the caller set
// them.
LabelOutcome encode_picture(const tresslin_options* given, tresslin_format format, unsigned char*& bytes,
                            std::size_t& size) {
  tresslin_options options;
  // read_options refuses a size that does not reach the symbology field.
  if (!read_options(given, options)) return argument_error("options.size is not set: call tresslin_options_init");
  if (!known_format(format))
    return argument_error("the format is none of TRESSLIN_BMP, _GIF, _PNG, _SVG, _EPS, _PDF and _ZPL");
  Workspace workspace;
  if (std::optional<LabelOutcome> refused = fill_workspace(options, workspace)) return *refused;
  return encode_label_picture(workspace, mode_of(options), static_cast<LabelFormat>(format), bytes, size);
}

// The module rows of an encoded record, kept with the texts they point to.
struct ModulesOfRecord : tresslin_modules {
  // Each row is a string of '0' and '1' characters, one per module.
  std::vector<std::string> rows;
  std::vector<const char*> row_pointers;
  std::vector<int32_t> row_heights;
  std::string text;
  std::string shape;
};

const char* shape_name(ModuleShape shape) {
  switch (shape) {
    case ModuleShape::SQUARES: return "squares";
    case ModuleShape::HEXAGONS: return "hexagons";
    case ModuleShape::BARS: break;
  }
  return "bars";
}

// The record and every text its pointers refer to share one heap object, freed together by
// tresslin_modules_free.
ModulesOfRecord* modules_of(const BarcodeSymbol& symbol) {
  auto modules = std::make_unique<ModulesOfRecord>();
  // Width and row count are clamped to the record's array bounds, so a negative count gives 0 and
  // an oversized one MAX_MODULES or MAX_ROWS.
  int width = std::clamp(symbol.width, 0, MAX_MODULES);
  int count = std::clamp(symbol.row_count, 0, MAX_ROWS);
  for (int r = 0; r < count; ++r) {
    std::string row(width, '0');
    for (int c = 0; c < width; ++c)
      if (symbol.module_rows[r][c] == '1') row[c] = '1';
    modules->rows.push_back(std::move(row));
  }
  // Pointers are taken only after rows stops growing, since a growing vector moves its strings.
  for (const std::string& row : modules->rows) modules->row_pointers.push_back(row.c_str());
  // Heights come from drawn_row_heights, as the drawn picture spaces its rows.
  for (int height : drawn_row_heights(symbol)) modules->row_heights.push_back(height);
  // data_text is read no further than DATA_TEXT_SIZE through strnlen, as Windows-1252, and
  // converted to UTF-8 for the C caller.
  modules->text = utf8_from_ansi(std::string_view(symbol.data_text, strnlen(symbol.data_text, DATA_TEXT_SIZE)),
                                 CP_WINDOWS_1252);
  const Symbology* row = find_symbology(symbol.symbology);
  modules->shape = shape_name(row != nullptr ? row->shape : ModuleShape::BARS);
  // The base record is filled only once every vector and string is final, then released to the
  // caller, who frees it with tresslin_modules_free.
  static_cast<tresslin_modules&>(*modules) = {symbol.symbology,
                                              width,
                                              count,
                                              modules->row_pointers.data(),
                                              modules->row_heights.data(),
                                              modules->text.c_str(),
                                              modules->shape.c_str()};
  return modules.release();
}

// The symbology table as C records, made at the first call.
struct CTable {
  // One null-terminated name list per row: its aliases, then its GS1 names.
  std::vector<std::vector<const char*>> aliases;
  std::vector<tresslin_symbology> rows;
};

const CTable& c_table() {
  // Built on the first call and kept for the process; C++ builds it once even when the first calls
  // come on several threads. Rows point into aliases and into the symbology table's own strings.
  static const CTable table = [] {
    CTable t;
    for (const Symbology& row : symbology_table()) {
      std::vector<const char*> names(row.aliases.begin(), row.aliases.end());
      names.insert(names.end(), row.gs1_names.begin(), row.gs1_names.end());
      names.push_back(nullptr);
      t.aliases.push_back(std::move(names));
    }
    // Row i takes its name list from aliases[i], built in the pass above in the same order.
    for (std::size_t i = 0; i < symbology_table().size(); ++i) {
      const Symbology& row = symbology_table()[i];
      t.rows.push_back({row.number, row.name, t.aliases[i].data(), row.title, row.data});
    }
    return t;
  }();
  return table;
}

// The record's settings after a reset, made once.
const BarcodeSymbol& default_record() {
  // reset_symbol's values, taken once, supply the defaults tresslin_options_init copies.
  static const BarcodeSymbol defaults = [] {
    BarcodeSymbol record;
    reset_symbol(record);
    return record;
  }();
  return defaults;
}

}  // namespace

// Null is ignored. Fields the record's defaults don't give start at zero, except quiet_zone, ecc,
// mask and eci, which start at -1.
extern "C" void tresslin_options_init(tresslin_options* options) {
  if (options == nullptr) return;
  const BarcodeSymbol& defaults = default_record();
  *options = tresslin_options{};
  // size gives this build's layout; read_options copies only as many bytes as the caller's size
  // states.
  options->size = sizeof *options;
  options->symbology = defaults.symbology;
  options->quiet_zone = -1;
  options->fore_color = defaults.fore_color;
  options->back_color = defaults.back_color;
  options->module_width = defaults.module_width;
  options->resolution = defaults.resolution;
  options->ecc = -1;
  options->mask = -1;
  options->eci = -1;
}

extern "C" int tresslin_encode(const tresslin_options* options, tresslin_format format, unsigned char** out,
                               size_t* out_size, char* message, size_t message_size) {
  // Outputs are cleared before any check, so on failure a caller's non-null out and out_size read
  // null and 0.
  if (out != nullptr) *out = nullptr;
  if (out_size != nullptr) *out_size = 0;
  if (options == nullptr || out == nullptr || out_size == nullptr)
    return finish(argument_error("options, out and out_size must not be null"), message, message_size);
  unsigned char* bytes = nullptr;
  std::size_t size = 0;
  LabelOutcome outcome = encode_picture(options, format, bytes, size);
  // The picture reaches the caller only on success; its buffer goes back through tresslin_free,
  // which calls std::free.
  if (outcome.result == LabelResult::OK) {
    *out = bytes;
    *out_size = size;
  }
  return finish(outcome, message, message_size);
}

extern "C" void tresslin_free(unsigned char* picture) { std::free(picture); }

// These return the texts finish stored on this thread's latest call through it; the pointer lasts
// until that thread's next such call.
extern "C" const char* tresslin_last_setting(void) { return last_refused_setting().c_str(); }

extern "C" const char* tresslin_last_rule(void) { return last_refused_rule().c_str(); }

// Returns the cached table; count, when given, receives the row count.
extern "C" const tresslin_symbology* tresslin_symbologies(size_t* count) {
  const CTable& table = c_table();
  if (count != nullptr) *count = table.rows.size();
  return table.rows.data();
}

// A table name wins; otherwise the whole text must be a decimal number with a table row. Example:
// "20" with a row 20 gives 20, while "20x" or "" is an argument error. gs1 is written only when
// given, 0 for a numeric match.
extern "C" int tresslin_symbology_by_name(const char* name, int32_t* number, int32_t* gs1) {
  if (name == nullptr || number == nullptr) return TRESSLIN_ERROR_ARGUMENT;
  bool gs1_name = false;
  const Symbology* row = find_symbology_name(name, &gs1_name);
  if (row == nullptr) {
    char* end = nullptr;
    long value = std::strtol(name, &end, 10);
    if (*name == '\0' || *end != '\0' || find_symbology(static_cast<int>(value)) == nullptr)
      return TRESSLIN_ERROR_ARGUMENT;
    row = find_symbology(static_cast<int>(value));
  }
  *number = row->number;
  if (gs1 != nullptr) *gs1 = gs1_name ? 1 : 0;
  return TRESSLIN_OK;
}

extern "C" int tresslin_encode_modules(const tresslin_options* given, tresslin_modules** out, char* message,
                                       size_t message_size) {
  // As in tresslin_encode, the output is nulled first and filled only on success.
  if (out != nullptr) *out = nullptr;
  if (given == nullptr || out == nullptr)
    return finish(argument_error("options and out must not be null"), message, message_size);
  tresslin_options options;
  if (!read_options(given, options))
    return finish(argument_error("options.size is not set: call tresslin_options_init"), message, message_size);
  Workspace workspace;
  LabelOutcome outcome;
  // A refused setting skips encoding but still goes through finish, so the message and the
  // last-setting texts are set either way.
  if (std::optional<LabelOutcome> refused = fill_workspace(options, workspace))
    outcome = *refused;
  else
    outcome = encode_label(workspace, mode_of(options));
  // The modules are read from the workspace's encoded symbol; no picture is made.
  if (outcome.result == LabelResult::OK) *out = modules_of(workspace.symbol);
  return finish(outcome, message, message_size);
}

extern "C" void tresslin_modules_free(tresslin_modules* modules) {
  // Only records from tresslin_encode_modules are ModulesOfRecord, so only they may come back
  // here; delete does nothing for null.
  delete static_cast<ModulesOfRecord*>(modules);
}

extern "C" const char* tresslin_version(void) { return TRESSLIN_VERSION; }
