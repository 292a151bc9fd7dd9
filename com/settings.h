// The settings table: every setting of the component once, with its name on
// each face (the EncodeService property, the C and Python field, the
// command-line option), its kind, its range and what it means. One check
// answers which setting broke which rule with which limit; each face words
// that answer in its own names.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "com/workspace.h"

enum class SettingId {
  SYMBOLOGY,
  DATA,
  QUIET_ZONE,
  BORDER_WIDTH,
  OUTPUT_OPTIONS,
  ROTATE_ANGLE,
  CHAR_SIZE,
  TEXT_ALIGN,
  FONT_NAME,
  PREFIX,
  SUFFIX,
  FORE_COLOR,
  BACK_COLOR,
  BAR_HEIGHT,
  MODULE_WIDTH,
  RESOLUTION,
  TRANSPARENT_BACK,
  RETAIL_LAYOUT,
  GS1,
  ECC,
  VERSION,
  MASK,
  ECI,
  NO_BOOST,
  ROWS,
  COLUMNS,
  SHAPE,
  DMRE,
  ROW_HEIGHT,
  MODE,
  PRIMARY,
  LAYERS,
  FORM,
  SEGMENTS,
  NONE,
};

enum class SettingKind { NUMBER, FLAG, COLOR, TEXT };

// A range of numbers, or of a text's length in characters.
struct SettingRange {
  long long least;
  long long most;
};

struct SettingSpec {
  SettingId id;
  const char* property;  // EncodeService: "WhiteSpaceWidth"
  const char* field;     // C and Python: "quiet_zone"
  const char* option;    // command line: "whitespace"
  SettingKind kind;
  // What any face takes: the property's type for numbers, the record's
  // field for texts. The strict faces take only the values that make sense.
  SettingRange lenient;
  SettingRange strict;
  const char* meaning;   // one line
};

std::span<const SettingSpec> setting_specs();
const SettingSpec& setting_spec(SettingId id);
// The setting of a C field or command-line option name; nullptr when none.
const SettingSpec* find_setting_by_field(std::string_view field);
const SettingSpec* find_setting_by_option(std::string_view option);

// A rule a setting broke, with its limits where it has them. message is the
// rule in words without the setting's name: "is out of range (0 to 32767)".
struct SettingProblem {
  SettingId id = SettingId::NONE;
  std::string rule;     // "out of range", "too long", ...
  std::string message;  // the rest of "error: NAME ..."
};

// The face a problem is worded for.
enum class Face { COM, C };

// "error: NAME MESSAGE" with the setting's name on the face.
std::string worded(const SettingProblem& problem, Face face);

// Whether a number is in the setting's range (strict or lenient).
std::optional<SettingProblem> check_number(SettingId id, long long value, bool strict);
// A text setting: UTF-8, within its length, and (but for the data and the
// primary message) in Windows-1252.
std::optional<SettingProblem> check_text(SettingId id, std::string_view utf8);

// The value of a number, flag or colour setting in the Workspace.
long long get_number(const Workspace& workspace, SettingId id);

// Writes a checked number or flag into the Workspace; a colour is a number.
void put_number(Workspace& workspace, SettingId id, long long value);
// Writes a checked text into the Workspace (UTF-8; Windows-1252 fields are
// converted); the data is kept whole, as bytes when data_is_bytes.
void put_text(Workspace& workspace, SettingId id, std::string_view utf8, bool data_is_bytes = false);
