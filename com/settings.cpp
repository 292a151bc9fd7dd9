/*
 * Keeps one table row per setting and answers every question about a setting from it: lookups by
 * id, C field or command-line option, range and text checks that return a SettingProblem, and
 * reads and writes of values in a Workspace. Checking and storing are separate steps: check_number
 * or check_text judges a value against its row, then put_number or put_text stores it without
 * checking again. Numbers and flags reach their storage through number_field and flag_field, and
 * the font, prefix and suffix texts through text_field. The data and the primary message are kept
 * whole in the symbol record instead. setting_spec indexes SPECS by SettingId, so the table's
 * order is enforced at compile time.
 */
#include "com/settings.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

#include "platform/com/bstr.h"
#include "platform/kernel/codepage.h"

namespace {

// Ranges shared by many rows. Each is inclusive at both ends, since check_number compares with >=
// and <=.
constexpr SettingRange SHORT_RANGE = {SHRT_MIN, SHRT_MAX};
constexpr SettingRange LONG_RANGE = {INT_MIN, INT_MAX};
constexpr SettingRange FLAG_RANGE = {0, 1};
constexpr SettingRange COLOR_RANGE = {0, 0xFFFFFF};
// The lenient colour range spans every 32-bit unsigned value, so a lenient face takes any colour
// number. A strict face takes only COLOR_RANGE, whose top byte must be zero.
constexpr SettingRange ANY_COLOR = {0, 0xFFFFFFFFLL};
constexpr SettingRange NOT_NEGATIVE = {0, SHRT_MAX};

using K = SettingKind;
using S = SettingId;

// In SettingId order.
constexpr SettingSpec SPECS[] = {
    {S::SYMBOLOGY, "Symbology", "symbology", "symbology", K::NUMBER, SHORT_RANGE, {1, SHRT_MAX},
     "the symbology, by number"},
    {S::DATA, "CodedText", "data", "data", K::TEXT, {0, MAX_DATA_BYTES}, {0, MAX_DATA_BYTES}, "the data to encode"},
    {S::QUIET_ZONE, "WhiteSpaceWidth", "quiet_zone", "whitespace", K::NUMBER, SHORT_RANGE, {-1, SHRT_MAX},
     "modules of quiet zone; -1 the symbology's"},
    {S::BORDER_WIDTH, "BorderWidth", "border_width", "border", K::NUMBER, SHORT_RANGE, NOT_NEGATIVE,
     "modules of border band at each edge"},
    {S::OUTPUT_OPTIONS, "OutputOptions", "output_options", "output-options", K::NUMBER, SHORT_RANGE, {0, 4},
     "bars in the border: 0 none, 2 above and below, 4 a box"},
    {S::ROTATE_ANGLE, "RotateAngle", "rotate_angle", "rotate", K::NUMBER, SHORT_RANGE, SHORT_RANGE,
     "degrees the picture is turned counter-clockwise"},
    {S::CHAR_SIZE, "CharSize", "char_size", "char-size", K::NUMBER, SHORT_RANGE, NOT_NEGATIVE,
     "height of the text; 0 draws no text"},
    {S::TEXT_ALIGN, "TextAlign", "text_align", "text-align", K::NUMBER, LONG_RANGE, {0, 0xE},
     "where the text stands: left 0, center 1, right 2, and top 0, middle 4, bottom 8"},
    {S::FONT_NAME, "CharSet", "font_name", "font", K::TEXT, {0, FONT_NAME_SIZE - 1}, {0, FONT_NAME_SIZE - 1},
     "font face of the text"},
    {S::PREFIX, "Prefix", "prefix", "prefix", K::TEXT, {0, AFFIX_SIZE - 1}, {0, AFFIX_SIZE - 1},
     "text drawn before the data"},
    {S::SUFFIX, "Surfix", "suffix", "suffix", K::TEXT, {0, AFFIX_SIZE - 1}, {0, AFFIX_SIZE - 1},
     "text drawn after the data"},
    {S::FORE_COLOR, "ForeColor", "fore_color", "fg", K::COLOR, ANY_COLOR, COLOR_RANGE,
     "colour of the bars and the text, 0x00BBGGRR"},
    {S::BACK_COLOR, "BackColor", "back_color", "bg", K::COLOR, ANY_COLOR, COLOR_RANGE,
     "colour of the background, 0x00BBGGRR"},
    {S::BAR_HEIGHT, "BarHeight", "bar_height", "height", K::NUMBER, NOT_NEGATIVE, NOT_NEGATIVE,
     "bar height in modules; 0 the 100-pixel picture"},
    {S::MODULE_WIDTH, "ModuleWidth", "module_width", "scale", K::NUMBER, {1, MAX_MODULE_WIDTH},
     {1, MAX_MODULE_WIDTH}, "pixels per module"},
    {S::RESOLUTION, "Resolution", "resolution", "dpi", K::NUMBER, {1, SHRT_MAX}, {1, SHRT_MAX},
     "dots per inch written into the picture"},
    {S::TRANSPARENT_BACK, "TransparentBack", "transparent_back", "transparent", K::FLAG, FLAG_RANGE, FLAG_RANGE,
     "a transparent background"},
    {S::RETAIL_LAYOUT, "RetailLayout", "retail_layout", "retail", K::FLAG, FLAG_RANGE, FLAG_RANGE,
     "EAN and UPC digits in their groups under the bars"},
    {S::GS1, "Gs1", "gs1", "gs1", K::FLAG, FLAG_RANGE, FLAG_RANGE, "the data is a GS1 element string"},
    {S::ECC, "ErrorCorrection", "ecc", "ecc", K::NUMBER, SHORT_RANGE, {-1, 95},
     "error correction: QR Code 0-3 (L, M, Q, H), PDF417 0-8, Aztec percent 5-95"},
    {S::VERSION, "SymbolVersion", "version", "version", K::NUMBER, SHORT_RANGE, {0, 40},
     "QR Code version 1-40, Micro QR 1-4; 0 the smallest"},
    {S::MASK, "Mask", "mask", "mask", K::NUMBER, SHORT_RANGE, {-1, 7}, "QR Code mask 0-7, Micro QR 0-3; -1 the best"},
    {S::ECI, "Eci", "eci", "eci", K::NUMBER, LONG_RANGE, {-1, 999999},
     "the ECI designator to write; -1 chosen from the text"},
    {S::NO_BOOST, "NoBoost", "no_boost", "no-boost", K::FLAG, FLAG_RANGE, FLAG_RANGE,
     "keep the QR Code level asked for"},
    {S::ROWS, "Rows", "rows", "rows", K::NUMBER, SHORT_RANGE, {0, 144}, "Data Matrix size, PDF417 rows; 0 chooses"},
    {S::COLUMNS, "Columns", "columns", "columns", K::NUMBER, SHORT_RANGE, {0, 144},
     "Data Matrix size, PDF417 and MicroPDF417 data columns; 0 chooses"},
    {S::SHAPE, "Shape", "shape", "shape", K::NUMBER, SHORT_RANGE, {0, 2},
     "Data Matrix: 0 square, 1 rectangle, 2 either"},
    {S::DMRE, "Dmre", "dmre", "dmre", K::FLAG, FLAG_RANGE, FLAG_RANGE,
     "Data Matrix rectangular extension sizes allowed"},
    {S::ROW_HEIGHT, "RowHeight", "row_height", "row-height", K::NUMBER, SHORT_RANGE, {0, 100},
     "PDF417 modules per row; 0 the symbology's"},
    {S::MODE, "Mode", "mode", "mode", K::NUMBER, SHORT_RANGE, {0, 6}, "MaxiCode mode 2-6; 0 chooses"},
    {S::PRIMARY, "Primary", "primary", "primary", K::TEXT, {0, 32}, {0, 32},
     "MaxiCode primary message POSTCODE,COUNTRY,SERVICE"},
    {S::LAYERS, "Layers", "layers", "layers", K::NUMBER, SHORT_RANGE, {0, 32}, "Aztec layers; 0 chooses"},
    {S::FORM, "Form", "form", "form", K::NUMBER, SHORT_RANGE, {0, 2}, "Aztec: 0 either, 1 compact, 2 full range"},
    {S::SEGMENTS, "Segments", "segments", "segments", K::NUMBER, SHORT_RANGE, {0, 22},
     "DataBar Expanded Stacked segments per row; 0 is 4"},
};
// There is one row per SettingId before NONE. An enum value without a row, or a row without an
// enum value, stops the build.
static_assert(std::size(SPECS) == static_cast<std::size_t>(SettingId::NONE));

// Checks that row i carries id i, which lets setting_spec index SPECS directly instead of
// searching it.
constexpr bool in_id_order() {
  for (std::size_t i = 0; i < std::size(SPECS); ++i)
    if (static_cast<std::size_t>(SPECS[i].id) != i) return false;
  return true;
}
static_assert(in_id_order());

// For example, {0, 32767} gives "(0 to 32767)", the limit text that check_number appends to its
// message.
std::string range_text(SettingRange range) {
  return "(" + std::to_string(range.least) + " to " + std::to_string(range.most) + ")";
}

// Gives the int in the record behind a number setting, or nullptr for every other setting.
// get_number and put_number try this first; none of its ids also appears in flag_field.
int* number_field(Workspace& workspace, SettingId id) {
  BarcodeSymbol& s = workspace.symbol;
  MatrixSettings& m = s.matrix;
  switch (id) {
    case S::SYMBOLOGY: return &s.symbology;
    case S::QUIET_ZONE: return &s.white_space_width;
    case S::BORDER_WIDTH: return &s.border_width;
    case S::OUTPUT_OPTIONS: return &s.output_options;
    case S::ROTATE_ANGLE: return &s.rotate_angle;
    case S::CHAR_SIZE: return &s.char_size;
    case S::TEXT_ALIGN: return &s.text_align;
    case S::BAR_HEIGHT: return &s.height;
    case S::MODULE_WIDTH: return &s.module_width;
    case S::RESOLUTION: return &s.resolution;
    // The symbology-specific numbers live in the record's matrix part.
    case S::ECC: return &m.ecc;
    case S::VERSION: return &m.version;
    case S::MASK: return &m.mask;
    case S::ECI: return &m.eci;
    case S::ROWS: return &m.rows;
    case S::COLUMNS: return &m.columns;
    case S::SHAPE: return &m.shape;
    case S::ROW_HEIGHT: return &m.row_height;
    case S::MODE: return &m.mode;
    case S::LAYERS: return &m.layers;
    case S::FORM: return &m.form;
    case S::SEGMENTS: return &m.segments;
    default: return nullptr;
  }
}

// The flag settings, stored as bool. put_number turns any nonzero value into true.
bool* flag_field(Workspace& workspace, SettingId id) {
  BarcodeSymbol& s = workspace.symbol;
  switch (id) {
    case S::TRANSPARENT_BACK: return &s.transparent_back;
    case S::RETAIL_LAYOUT: return &s.retail_layout;
    case S::GS1: return &s.matrix.gs1;
    case S::NO_BOOST: return &s.matrix.no_boost;
    case S::DMRE: return &s.matrix.dmre;
    default: return nullptr;
  }
}

// The Windows-1252 text fields the setting texts are kept in.
char* text_field(Workspace& workspace, SettingId id, std::size_t& capacity) {
  // Reports each field's full size, terminator included, through capacity, and put_text keeps one
  // byte of it for the terminating zero. Data and primary are absent here because they are not
  // kept in fixed fields.
  switch (id) {
    case S::FONT_NAME: capacity = sizeof workspace.char_set_value; return workspace.char_set_value;
    case S::PREFIX: capacity = sizeof workspace.prefix_value; return workspace.prefix_value;
    case S::SUFFIX: capacity = sizeof workspace.surfix_value; return workspace.surfix_value;
    default: capacity = 0; return nullptr;
  }
}

// These two are measured in UTF-8 bytes and stored as UTF-8, rather than converted into a
// Windows-1252 field.
bool whole_texts(SettingId id) { return id == S::DATA || id == S::PRIMARY; }

}  // namespace

std::span<const SettingSpec> setting_specs() { return SPECS; }

// There is no row for NONE, so id must name a real setting. worded checks for NONE before calling
// this.
const SettingSpec& setting_spec(SettingId id) { return SPECS[static_cast<std::size_t>(id)]; }

// A linear, case-sensitive search of the table; the first row whose field name matches exactly is
// returned.
const SettingSpec* find_setting_by_field(std::string_view field) {
  for (const SettingSpec& spec : SPECS)
    if (field == spec.field) return &spec;
  return nullptr;
}

const SettingSpec* find_setting_by_option(std::string_view option) {
  for (const SettingSpec& spec : SPECS)
    if (option == spec.option) return &spec;
  return nullptr;
}

// A BORDER_WIDTH problem "is out of range (0 to 32767)" reads "error: BorderWidth is out of range
// (0 to 32767)" for COM and "error: border_width is out of range (0 to 32767)" for C.
std::string worded(const SettingProblem& problem, Face face) {
  if (problem.id == SettingId::NONE) return "error: " + problem.message;
  const SettingSpec& spec = setting_spec(problem.id);
  return std::string("error: ") + (face == Face::COM ? spec.property : spec.field) + " " + problem.message;
}

// For example, BORDER_WIDTH -3 passes the lenient SHORT_RANGE but fails the strict NOT_NEGATIVE
// with "is out of range (0 to 32767)".
std::optional<SettingProblem> check_number(SettingId id, long long value, bool strict) {
  const SettingSpec& spec = setting_spec(id);
  SettingRange range = strict ? spec.strict : spec.lenient;
  if (value >= range.least && value <= range.most) return std::nullopt;
  // A colour is reported without its limits, as the 0x00BBGGRR form says more than a decimal range
  // would.
  if (spec.kind == SettingKind::COLOR) return SettingProblem{id, "out of range", "is not a colour 0x00BBGGRR"};
  return SettingProblem{id, "out of range", "is out of range " + range_text(range)};
}

std::optional<SettingProblem> check_text(SettingId id, std::string_view utf8) {
  const SettingSpec& spec = setting_spec(id);
  // Every text setting must first be valid UTF-8, before any kind-specific rule is applied.
  if (!utf16_from_utf8(utf8)) return SettingProblem{id, "not UTF-8", "is not UTF-8 text"};
  if (whole_texts(id)) {
    // Data and primary are compared by UTF-8 bytes, so for them a multi-byte character counts more
    // than once against the limit.
    if (static_cast<long long>(utf8.size()) > spec.strict.most)
      return SettingProblem{id, "too long", "is longer than " + std::to_string(spec.strict.most) + " bytes"};
    return std::nullopt;
  }
  // The other texts are converted first because they are stored in Windows-1252, and the converted
  // form is what gets measured.
  std::string ansi;
  if (!ansi_from_utf8(utf8, ansi))
    return SettingProblem{id, "not Windows-1252", "holds a character that Windows-1252 cannot represent"};
  // A zero would end the C string early in its fixed field, silently cutting the text.
  if (ansi.find('\0') != std::string::npos) return SettingProblem{id, "zero character", "holds a zero character"};
  // Windows-1252 uses one byte per character, so the converted size is a count of characters, as
  // the message says.
  if (static_cast<long long>(ansi.size()) > spec.strict.most)
    return SettingProblem{id, "too long", "is longer than " + std::to_string(spec.strict.most) + " characters"};
  return std::nullopt;
}

// number_field and flag_field take a mutable Workspace. The const is cast away only to find the
// field, which is then just read. Text settings and NONE give 0.
long long get_number(const Workspace& workspace, SettingId id) {
  Workspace& readable = const_cast<Workspace&>(workspace);
  if (int* field = number_field(readable, id)) return *field;
  if (bool* flag = flag_field(readable, id)) return *flag;
  if (id == S::FORE_COLOR) return workspace.symbol.fore_color;
  if (id == S::BACK_COLOR) return workspace.symbol.back_color;
  return 0;
}

// The field lookups are tried in turn and each id matches at most one of them, so exactly one
// store happens for a number, flag or colour setting.
void put_number(Workspace& workspace, SettingId id, long long value) {
  if (int* field = number_field(workspace, id)) *field = static_cast<int>(value);
  if (bool* flag = flag_field(workspace, id)) *flag = value != 0;
  if (id == S::FORE_COLOR) workspace.symbol.fore_color = static_cast<COLORREF>(value);
  if (id == S::BACK_COLOR) workspace.symbol.back_color = static_cast<COLORREF>(value);
  // This must follow the plain store above: -1 is first written into white_space_width, then
  // replaced by DEFAULT_QUIET_ZONE, and quiet_zone_given records that no width was chosen.
  if (id == S::QUIET_ZONE) {
    workspace.symbol.quiet_zone_given = value != -1;
    if (value == -1) workspace.symbol.white_space_width = DEFAULT_QUIET_ZONE;
  }
}

// The data goes through set_symbol_data with data_is_bytes, and the primary message is kept as
// given. All other texts are converted into their fixed field.
void put_text(Workspace& workspace, SettingId id, std::string_view utf8, bool data_is_bytes) {
  if (id == S::DATA) return set_symbol_data(workspace.symbol, utf8, data_is_bytes);
  if (id == S::PRIMARY) {
    workspace.symbol.matrix.primary.assign(utf8);
    return;
  }
  std::size_t capacity = 0;
  char* field = text_field(workspace, id, capacity);
  if (field == nullptr) return;
  std::string ansi;
  ansi_from_utf8(utf8, ansi);
  // Cuts to capacity - 1 bytes so that the zero copied from c_str by memcpy still fits, as memcpy
  // copies size + 1 bytes.
  ansi.resize(std::min(ansi.size(), capacity - 1));
  std::memcpy(field, ansi.c_str(), ansi.size() + 1);
}
