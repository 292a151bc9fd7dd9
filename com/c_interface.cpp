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

#include "com/label_encoding.h"
#include "com/settings.h"
#include "com/workspace.h"
#include "engine/symbology_table.h"
#include "image/tximage.h"
#include "platform/kernel/codepage.h"
#include "render/layout.h"

namespace {

// The setting and rule the last failed call on this thread refused.
thread_local std::string last_setting;
thread_local std::string last_rule;

// The number fields of the options, by setting; colours are unsigned.
struct NumberField {
  SettingId id;
  int32_t tresslin_options::*member;
};

const NumberField NUMBER_FIELDS[] = {
    {SettingId::SYMBOLOGY, &tresslin_options::symbology},
    {SettingId::QUIET_ZONE, &tresslin_options::quiet_zone},
    {SettingId::BORDER_WIDTH, &tresslin_options::border_width},
    {SettingId::OUTPUT_OPTIONS, &tresslin_options::output_options},
    {SettingId::ROTATE_ANGLE, &tresslin_options::rotate_angle},
    {SettingId::CHAR_SIZE, &tresslin_options::char_size},
    {SettingId::TEXT_ALIGN, &tresslin_options::text_align},
    {SettingId::BAR_HEIGHT, &tresslin_options::bar_height},
    {SettingId::MODULE_WIDTH, &tresslin_options::module_width},
    {SettingId::RESOLUTION, &tresslin_options::resolution},
    {SettingId::TRANSPARENT_BACK, &tresslin_options::transparent_back},
    {SettingId::RETAIL_LAYOUT, &tresslin_options::retail_layout},
    {SettingId::GS1, &tresslin_options::gs1},
    {SettingId::ECC, &tresslin_options::ecc},
    {SettingId::VERSION, &tresslin_options::version},
    {SettingId::MASK, &tresslin_options::mask},
    {SettingId::ECI, &tresslin_options::eci},
    {SettingId::NO_BOOST, &tresslin_options::no_boost},
    {SettingId::ROWS, &tresslin_options::rows},
    {SettingId::COLUMNS, &tresslin_options::columns},
    {SettingId::SHAPE, &tresslin_options::shape},
    {SettingId::DMRE, &tresslin_options::dmre},
    {SettingId::ROW_HEIGHT, &tresslin_options::row_height},
    {SettingId::MODE, &tresslin_options::mode},
    {SettingId::LAYERS, &tresslin_options::layers},
    {SettingId::FORM, &tresslin_options::form},
    {SettingId::SEGMENTS, &tresslin_options::segments},
};

struct ColorField {
  SettingId id;
  uint32_t tresslin_options::*member;
};

const ColorField COLOR_FIELDS[] = {
    {SettingId::FORE_COLOR, &tresslin_options::fore_color},
    {SettingId::BACK_COLOR, &tresslin_options::back_color},
};

struct TextField {
  SettingId id;
  const char* tresslin_options::*member;
};

const TextField TEXT_FIELDS[] = {
    {SettingId::FONT_NAME, &tresslin_options::font_name},
    {SettingId::PREFIX, &tresslin_options::prefix},
    {SettingId::SUFFIX, &tresslin_options::suffix},
    {SettingId::PRIMARY, &tresslin_options::primary},
};

// Flags are any non-zero value; the symbology's number is judged by the
// dispatcher and the checks.
long long normalised(SettingId id, long long value) {
  return setting_spec(id).kind == SettingKind::FLAG ? value != 0 : value;
}

bool strict_range(SettingId id, bool strict) { return strict && id != SettingId::SYMBOLOGY; }

std::optional<SettingProblem> set_number(SettingId id, long long value, bool strict, Workspace& workspace) {
  value = normalised(id, value);
  if (auto problem = check_number(id, value, strict_range(id, strict))) return problem;
  put_number(workspace, id, value);
  return std::nullopt;
}

std::optional<SettingProblem> set_numbers(const tresslin_options& options, Workspace& workspace) {
  const bool strict = options.lenient == 0;
  for (const NumberField& field : NUMBER_FIELDS)
    if (auto problem = set_number(field.id, options.*field.member, strict, workspace)) return problem;
  for (const ColorField& field : COLOR_FIELDS)
    if (auto problem = set_number(field.id, options.*field.member, strict, workspace)) return problem;
  return std::nullopt;
}

std::optional<SettingProblem> set_texts(const tresslin_options& options, Workspace& workspace) {
  for (const TextField& field : TEXT_FIELDS) {
    const char* text = options.*field.member;
    std::string_view value = text != nullptr ? text : "";
    if (auto problem = check_text(field.id, value)) return problem;
    put_text(workspace, field.id, value);
  }
  std::string_view data;
  if (options.data != nullptr) data = {options.data, options.data_length > 0 ? options.data_length : std::strlen(options.data)};
  if (options.data_bytes == 0) {
    if (auto problem = check_text(SettingId::DATA, data)) return problem;
  } else if (data.size() > MAX_DATA_BYTES) {
    return SettingProblem{SettingId::DATA, "too long", "is longer than " + std::to_string(MAX_DATA_BYTES) + " bytes"};
  }
  put_text(workspace, SettingId::DATA, data, options.data_bytes != 0);
  return std::nullopt;
}

// The caller's options over the defaults, as far as the caller's record
// reaches: a program built against an earlier, shorter record gets the
// defaults of the fields it does not know.
bool read_options(const tresslin_options* given, tresslin_options& options) {
  tresslin_options_init(&options);
  if (given->size < offsetof(tresslin_options, symbology) + sizeof given->symbology) return false;
  std::memcpy(&options, given, std::min(given->size, sizeof options));
  options.size = sizeof options;
  return true;
}

void copy_message(const std::string& text, char* message, std::size_t message_size) {
  if (message == nullptr || message_size == 0) return;
  std::size_t length = std::min(text.size(), message_size - 1);
  std::memcpy(message, text.data(), length);
  message[length] = '\0';
}

int finish(const LabelOutcome& outcome, char* message, std::size_t message_size) {
  copy_message(outcome.message, message, message_size);
  bool refused_setting = outcome.result != LabelResult::OK && outcome.problem.id != SettingId::NONE;
  last_setting = refused_setting ? setting_spec(outcome.problem.id).field : "";
  last_rule = refused_setting ? outcome.problem.rule : "";
  switch (outcome.result) {
    case LabelResult::OK: return TRESSLIN_OK;
    case LabelResult::ARGUMENT: return TRESSLIN_ERROR_ARGUMENT;
    case LabelResult::ENCODE: return TRESSLIN_ERROR_ENCODE;
    case LabelResult::PICTURE: return TRESSLIN_ERROR_PICTURE;
  }
  return TRESSLIN_ERROR_PICTURE;
}

LabelOutcome argument_error(std::string text) {
  return {LabelResult::ARGUMENT, {SettingId::NONE, "", ""}, "error: " + std::move(text)};
}

// Fills the Workspace from the options; the outcome of a refused setting.
std::optional<LabelOutcome> fill_workspace(const tresslin_options& options, Workspace& workspace) {
  workspace.reset();
  std::optional<SettingProblem> problem = set_numbers(options, workspace);
  if (!problem) problem = set_texts(options, workspace);
  if (!problem) return std::nullopt;
  return LabelOutcome{LabelResult::ARGUMENT, *problem, worded(*problem, Face::C)};
}

LabelMode mode_of(const tresslin_options& options) {
  return {options.lenient == 0, options.allow_empty != 0, Face::C};
}

bool known_format(tresslin_format format) { return format >= TRESSLIN_BMP && format <= TRESSLIN_EPS; }

static_assert(TRESSLIN_BMP == FORMAT_BMP && TRESSLIN_GIF == FORMAT_GIF && TRESSLIN_PNG == FORMAT_PNG &&
              TRESSLIN_SVG == FORMAT_SVG && TRESSLIN_EPS == FORMAT_EPS);

LabelOutcome encode_picture(const tresslin_options* given, tresslin_format format, unsigned char*& bytes,
                            std::size_t& size) {
  tresslin_options options;
  if (!read_options(given, options)) return argument_error("options.size is not set: call tresslin_options_init");
  if (!known_format(format)) return argument_error("the format is none of TRESSLIN_BMP, _GIF, _PNG, _SVG and _EPS");
  Workspace workspace;
  if (std::optional<LabelOutcome> refused = fill_workspace(options, workspace)) return *refused;
  return encode_label_picture(workspace, mode_of(options), static_cast<DWORD>(format), bytes, size);
}

// The module rows of an encoded record, kept with the texts they point to.
struct ModulesOfRecord : tresslin_modules {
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

ModulesOfRecord* modules_of(const BarcodeSymbol& symbol) {
  auto modules = std::make_unique<ModulesOfRecord>();
  int width = std::clamp(symbol.width, 0, MAX_MODULES);
  int count = std::clamp(symbol.row_count, 0, MAX_ROWS);
  for (int r = 0; r < count; ++r) {
    std::string row(width, '0');
    for (int c = 0; c < width; ++c)
      if (symbol.module_rows[r][c] == '1') row[c] = '1';
    modules->rows.push_back(std::move(row));
  }
  for (const std::string& row : modules->rows) modules->row_pointers.push_back(row.c_str());
  for (int height : drawn_row_heights(symbol)) modules->row_heights.push_back(height);
  modules->text = utf8_from_ansi(std::string_view(symbol.data_text, strnlen(symbol.data_text, DATA_TEXT_SIZE)),
                                 CP_WINDOWS_1252);
  const Symbology* row = find_symbology(symbol.symbology);
  modules->shape = shape_name(row != nullptr ? row->shape : ModuleShape::BARS);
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
  std::vector<std::vector<const char*>> aliases;
  std::vector<tresslin_symbology> rows;
};

const CTable& c_table() {
  static const CTable table = [] {
    CTable t;
    for (const Symbology& row : symbology_table()) {
      std::vector<const char*> names(row.aliases.begin(), row.aliases.end());
      names.insert(names.end(), row.gs1_names.begin(), row.gs1_names.end());
      names.push_back(nullptr);
      t.aliases.push_back(std::move(names));
    }
    for (std::size_t i = 0; i < symbology_table().size(); ++i) {
      const Symbology& row = symbology_table()[i];
      t.rows.push_back({row.number, row.name, t.aliases[i].data(), row.title, row.data});
    }
    return t;
  }();
  return table;
}

}  // namespace

extern "C" void tresslin_options_init(tresslin_options* options) {
  if (options == nullptr) return;
  BarcodeSymbol defaults;
  reset_symbol(defaults);
  *options = tresslin_options{};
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
  if (out != nullptr) *out = nullptr;
  if (out_size != nullptr) *out_size = 0;
  if (options == nullptr || out == nullptr || out_size == nullptr)
    return finish(argument_error("options, out and out_size must not be null"), message, message_size);
  unsigned char* bytes = nullptr;
  std::size_t size = 0;
  LabelOutcome outcome = encode_picture(options, format, bytes, size);
  if (outcome.result == LabelResult::OK) {
    *out = bytes;
    *out_size = size;
  }
  return finish(outcome, message, message_size);
}

extern "C" void tresslin_free(unsigned char* picture) { std::free(picture); }

extern "C" const char* tresslin_last_setting(void) { return last_setting.c_str(); }

extern "C" const char* tresslin_last_rule(void) { return last_rule.c_str(); }

extern "C" const tresslin_symbology* tresslin_symbologies(size_t* count) {
  const CTable& table = c_table();
  if (count != nullptr) *count = table.rows.size();
  return table.rows.data();
}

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
  if (out != nullptr) *out = nullptr;
  if (given == nullptr || out == nullptr)
    return finish(argument_error("options and out must not be null"), message, message_size);
  tresslin_options options;
  if (!read_options(given, options))
    return finish(argument_error("options.size is not set: call tresslin_options_init"), message, message_size);
  Workspace workspace;
  LabelOutcome outcome;
  if (std::optional<LabelOutcome> refused = fill_workspace(options, workspace))
    outcome = *refused;
  else
    outcome = encode_label(workspace, mode_of(options));
  if (outcome.result == LabelResult::OK) *out = modules_of(workspace.symbol);
  return finish(outcome, message, message_size);
}

extern "C" void tresslin_modules_free(tresslin_modules* modules) {
  delete static_cast<ModulesOfRecord*>(modules);
}

extern "C" const char* tresslin_version(void) { return TRESSLIN_VERSION; }
