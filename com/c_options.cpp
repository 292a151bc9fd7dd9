/*
 * Turns a caller's tresslin_options into Workspace settings and maps outcomes to the C result
 * codes. read_options copies the caller's struct over defaults by its stated size; fill_workspace
 * then checks and stores each number, colour and text through the settings table, stopping at the
 * first refusal. finish copies the message out, records the refused setting and rule for this
 * thread, and returns the code.
 */
#include "com/c_options.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "com/settings.h"

namespace {

// The setting and rule the last failed call on this thread refused.
thread_local std::string last_setting;
// Per thread, so a call on another thread never changes what this thread's tresslin_last_setting
// returns.
thread_local std::string last_rule;

// The number fields of the options, by setting; colours are unsigned.
struct NumberField {
  // Pointer-to-member tables let one loop check and store each field by its SettingId; a new
  // numeric option field needs a row below.
  SettingId id;
  int32_t tresslin_options::*member;
};

// Checked in this order, so when several fields are bad the first one listed here is reported.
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

// Colours are uint32_t, widened to long long before checking, so a value above INT32_MAX is
// checked as itself and never as a negative number.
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

// A null text pointer is taken as the empty string.
const TextField TEXT_FIELDS[] = {
    {SettingId::FONT_NAME, &tresslin_options::font_name},
    {SettingId::PREFIX, &tresslin_options::prefix},
    {SettingId::SUFFIX, &tresslin_options::suffix},
    {SettingId::PRIMARY, &tresslin_options::primary},
};

// Flags are any non-zero value; the symbology's number is judged by the
// dispatcher and the checks.
long long normalised(SettingId id, long long value) {
  // Example: a flag field of 5 is stored as 1.
  return setting_spec(id).kind == SettingKind::FLAG ? value != 0 : value;
}

// The symbology number is always checked leniently, so numbers outside the table reach the
// dispatcher even in strict mode.
bool strict_range(SettingId id, bool strict) { return strict && id != SettingId::SYMBOLOGY; }

std::optional<SettingProblem> set_number(SettingId id, long long value, bool strict, Workspace& workspace) {
  value = normalised(id, value);
  if (auto problem = check_number(id, value, strict_range(id, strict))) return problem;
  put_number(workspace, id, value);
  return std::nullopt;
}

std::optional<SettingProblem> set_numbers(const tresslin_options& options, Workspace& workspace) {
  // lenient of 0, the value init leaves, means strict range checks.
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
  // data_length of 0 means NUL-terminated data measured by strlen; a null data pointer gives empty
  // data.
  if (options.data != nullptr) data = {options.data, options.data_length > 0 ? options.data_length : std::strlen(options.data)};
  // Text data goes through check_text; raw bytes, with data_bytes set, face only the
  // MAX_DATA_BYTES limit checked here.
  if (options.data_bytes == 0) {
    if (auto problem = check_text(SettingId::DATA, data)) return problem;
  } else if (data.size() > MAX_DATA_BYTES) {
    return SettingProblem{SettingId::DATA, "too long", "is longer than " + std::to_string(MAX_DATA_BYTES) + " bytes"};
  }
  put_text(workspace, SettingId::DATA, data, options.data_bytes != 0);
  return std::nullopt;
}

void copy_message(const std::string& text, char* message, std::size_t message_size) {
  if (message == nullptr || message_size == 0) return;
  // Truncates to message_size - 1 bytes and always terminates; a null buffer or zero size writes
  // nothing.
  std::size_t length = std::min(text.size(), message_size - 1);
  std::memcpy(message, text.data(), length);
  message[length] = '\0';
}

}  // namespace

// Starts from init defaults, then copies min(given->size, sizeof options) bytes, so a caller's
// shorter struct keeps defaults for the fields it lacks. A size not covering symbology is refused.
// given must not be null.
bool read_options(const tresslin_options* given, tresslin_options& options) {
  tresslin_options_init(&options);
  if (given->size < offsetof(tresslin_options, symbology) + sizeof given->symbology) return false;
  std::memcpy(&options, given, std::min(given->size, sizeof options));
  // size is set to this build's value, since a larger caller size was copied only in part.
  options.size = sizeof options;
  return true;
}

int finish(const LabelOutcome& outcome, char* message, std::size_t message_size) {
  copy_message(outcome.message, message, message_size);
  // The texts are cleared on success and on failures tied to no setting, so they describe the
  // latest call through finish.
  bool refused_setting = outcome.result != LabelResult::OK && outcome.problem.id != SettingId::NONE;
  last_setting = refused_setting ? setting_spec(outcome.problem.id).field : "";
  last_rule = refused_setting ? outcome.problem.rule : "";
  switch (outcome.result) {
    case LabelResult::OK: return TRESSLIN_OK;
    case LabelResult::ARGUMENT: return TRESSLIN_ERROR_ARGUMENT;
    case LabelResult::ENCODE: return TRESSLIN_ERROR_ENCODE;
    case LabelResult::PICTURE: return TRESSLIN_ERROR_PICTURE;
  }
  // Reached only for a result outside the enum.
  return TRESSLIN_ERROR_PICTURE;
}

LabelOutcome argument_error(std::string text) {
  return {LabelResult::ARGUMENT, {SettingId::NONE, "", ""}, "error: " + std::move(text)};
}

std::optional<LabelOutcome> fill_workspace(const tresslin_options& options, Workspace& workspace) {
  // Reset first, so no setting from earlier use of the workspace survives.
  workspace.reset();
  std::optional<SettingProblem> problem = set_numbers(options, workspace);
  // Texts are checked only once every number has passed.
  if (!problem) problem = set_texts(options, workspace);
  if (!problem) return std::nullopt;
  return LabelOutcome{LabelResult::ARGUMENT, *problem, worded(*problem, Face::C)};
}

LabelMode mode_of(const tresslin_options& options) {
  // The mode carries strictness, whether empty data is allowed, and the C face for messages.
  return {options.lenient == 0, options.allow_empty != 0, Face::C};
}

const std::string& last_refused_setting() { return last_setting; }

const std::string& last_refused_rule() { return last_rule; }
