#include "engine/matrix/qr/qr_encoder.h"

#include <vector>

#include "engine/matrix/qr/qr_bits.h"
#include "engine/matrix/qr/qr_characters.h"
#include "engine/matrix/qr/qr_layout.h"
#include "engine/matrix/qr/qr_masks.h"
#include "engine/matrix/qr/qr_segmentation.h"

namespace {

constexpr char LEVEL_NAMES[] = "LMQH";
constexpr int LEVEL_L = 0;
constexpr int LEVEL_M = 1;
constexpr int LEVEL_H = 3;
constexpr int MICRO_QR_LEVELS = 3;  // L, M, Q

// No character takes less than a byte of UTF-8 text and 4 bytes hold any:
// data of more bytes than 4 times the most characters a symbol holds is too
// long before it is read.
constexpr int MAX_DATA_BYTES = 4 * qr_class_max_characters(QR_VERSIONS_27_TO_40);

std::string symbology_name(bool micro) { return micro ? "Micro QR" : "QR Code"; }

std::string version_name(bool micro, int version) {
  return micro ? "M" + std::to_string(version) : std::to_string(version);
}

int last_version(bool micro) { return micro ? MICRO_QR_MAX_VERSION : QR_MAX_VERSION; }

std::string check_settings(const QrSettings& s) {
  const std::string name = symbology_name(s.micro);
  const int max_level = s.micro ? MICRO_QR_LEVELS - 1 : LEVEL_H;
  const int max_mask = (s.micro ? MICRO_QR_MASKS : QR_MASKS) - 1;
  if (s.version < 0 || s.version > last_version(s.micro))
    return "error: " + name + " version " + std::to_string(s.version) + " is out of range (1 to " +
           std::to_string(last_version(s.micro)) + ", or 0 for the smallest that holds the data)";
  if (s.level < -1 || s.level > max_level)
    return "error: " + name + " level " + std::to_string(s.level) + " is out of range (0 to " +
           std::to_string(max_level) + ": L to " + LEVEL_NAMES[max_level] + ")";
  if (s.mask < -1 || s.mask > max_mask)
    return "error: " + name + " mask " + std::to_string(s.mask) + " is out of range (0 to " +
           std::to_string(max_mask) + ")";
  if (s.micro && s.version != 0 && s.level >= 0 && !micro_qr_has_level(s.version, s.level))
    return s.version == 1 ? "error: Micro QR M1 has error detection only (level L)"
                          : "error: Micro QR M" + std::to_string(s.version) + " has no level " + LEVEL_NAMES[s.level] +
                                " (L or M; Q in M4 only)";
  return {};
}

// A way of writing the data in one form: the text, its segments and the
// symbol they fit.
struct Fit {
  const QrText* text = nullptr;
  QrSegmentation segmentation;
  QrForm form;
  int bits = 0;  // FNC1 and segments
};

bool form_exists(const QrForm& form) { return !form.micro || micro_qr_has_level(form.version, form.level); }

// The smallest version from first to last that holds the text at the
// level; false when none does.
bool smallest_fit(const QrText& text, bool micro, int level, int first, int last, Fit& fit) {
  int segmented_class = -1;
  bool segmented = false;
  QrSegmentation segmentation;
  for (int version = first; version <= last; ++version) {
    const QrForm form{micro, version, level};
    if (!form_exists(form)) continue;
    if (form.mode_class() != segmented_class) {
      segmented_class = form.mode_class();
      segmented = static_cast<int>(text.characters.size()) <= qr_class_max_characters(segmented_class) &&
                  qr_segment(text, segmented_class, segmentation);
    }
    const int bits = qr_fnc1_bits(text) + segmentation.bits;
    if (segmented && bits <= form.data_bits()) {
      fit = {&text, std::move(segmentation), form, bits};
      return true;
    }
  }
  return false;
}

// The best of the ways to write the data: the smallest version, then the
// fewest bits.
bool best_fit(const std::vector<QrText>& texts, bool micro, int level, int first, int last, Fit& best) {
  bool found = false;
  for (const QrText& text : texts) {
    Fit fit;
    if (!smallest_fit(text, micro, level, first, last, fit)) continue;
    if (!found || fit.form.version < best.form.version ||
        (fit.form.version == best.form.version && fit.bits < best.bits)) {
      best = std::move(fit);
      found = true;
    }
  }
  return found;
}

// What data is measured in for a message: digits when numeric mode carries
// all of it, and so on down to bytes.
constexpr const char* MEASURES[QR_MODES] = {"digits", "alphanumeric characters", "bytes", "kanji characters"};

// The most characters of one mode the largest symbol holds at the level
// after the bits that lead the data.
int capacity_in_mode(bool micro, int level, int mode, int leading_bits) {
  const QrForm largest{micro, last_version(micro), level};
  const int bits = largest.data_bits() - leading_bits - qr_mode_header(largest.mode_class(), mode).bits();
  return bits < 0 ? 0 : bits * SIXTHS / qr_character_cost[mode];
}

std::string too_long_message(bool micro, int level, int mode, int leading_bits) {
  return "error: data too long for " + symbology_name(micro) + " level " + LEVEL_NAMES[level] + " (at most " +
         std::to_string(capacity_in_mode(micro, level, mode, leading_bits)) + " " + MEASURES[mode] + ")";
}

bool every_character_in(const QrText& text, int mode) {
  for (const QrCharacter& c : text.characters) {
    bool carried = false;
    for (int set = 0; set < text.charsets; ++set) carried = carried || c.cost[set][mode] != 0;
    if (!carried) return false;
  }
  return !text.characters.empty();
}

std::string text_too_long_message(const QrText& text, bool micro, int level) {
  int mode = QR_BYTE;
  for (int m : {QR_NUMERIC, QR_ALPHANUMERIC, QR_KANJI})
    if (every_character_in(text, m)) {
      mode = m;
      break;
    }
  const int designator = text.eci[0] == QR_NO_ECI ? 0 : qr_eci_designator_bits(text.eci[0]);
  return too_long_message(micro, level, mode, qr_fnc1_bits(text) + designator);
}

// Data too long to be read at all, measured by its bytes.
std::string data_too_long_message(const SymbolData& data, bool micro, int level) {
  bool digits = true;
  for (char c : data.bytes) digits = digits && c >= '0' && c <= '9';
  const int designator = data.eci >= 0 ? qr_eci_designator_bits(data.eci) : 0;
  return too_long_message(micro, level, digits ? QR_NUMERIC : QR_BYTE,
                          (data.gs1 ? QR_INDICATOR_BITS : 0) + designator);
}

// Why a fixed Micro QR version cannot write the text at all: a mode it
// lacks.
std::string missing_mode_message(const QrText& text, int version) {
  for (const QrCharacter& c : text.characters)
    if (c.cost[0][QR_KANJI] != 0 && c.byte_count[0] != 1)
      return "error: Micro QR M" + std::to_string(version) + " has no Kanji mode (M3 and M4 only)";
  if (version == 1) return "error: Micro QR M1 holds digits only";
  return "error: Micro QR M2 holds digits and the alphanumeric characters 0-9 A-Z space $ % * + - . / : only";
}

std::string fixed_version_fit(const std::vector<QrText>& texts, const QrSettings& settings, int level, Fit& fit) {
  if (best_fit(texts, settings.micro, level, settings.version, settings.version, fit)) return {};
  const int mode_class = qr_mode_class(settings.micro, settings.version);
  if (settings.micro && !qr_class_has_modes_for(texts.front(), mode_class))
    return missing_mode_message(texts.front(), settings.version);
  Fit needed;
  if (!best_fit(texts, settings.micro, level, settings.version + 1, last_version(settings.micro), needed))
    return text_too_long_message(texts.front(), settings.micro, level);
  return "error: data too long for " + symbology_name(settings.micro) + " version " +
         version_name(settings.micro, settings.version) + " at level " + LEVEL_NAMES[level] + " (version " +
         version_name(settings.micro, needed.form.version) + " needed)";
}

// Raises the level while the data still fits the version.
void boost_level(Fit& fit) {
  for (int level = fit.form.level + 1; level <= LEVEL_H; ++level) {
    const QrForm raised{fit.form.micro, fit.form.version, level};
    if (!form_exists(raised) || fit.bits > raised.data_bits()) break;
    fit.form = raised;
  }
}

ModuleGrid grid_of(const QrLines& lines) {
  ModuleGrid grid;
  for (const QrLine& row : lines.rows) {
    std::string modules(static_cast<std::size_t>(lines.size), '0');
    for (int column = 0; column < lines.size; ++column) modules[column] = static_cast<char>('0' + row.test(column));
    grid.add_row(std::move(modules));
  }
  return grid;
}

}  // namespace

std::string encode_qr(const SymbolData& data, const QrSettings& settings, QrSymbol& out) {
  if (std::string error = check_settings(settings); !error.empty()) return error;
  const int level = settings.level >= 0 ? settings.level : settings.micro ? LEVEL_L : LEVEL_M;
  if (data.bytes.size() > MAX_DATA_BYTES) return data_too_long_message(data, settings.micro, level);
  std::string error;
  const std::vector<QrText> texts = qr_texts(data, settings.micro, error);
  if (texts.empty()) return error;
  Fit fit;
  if (settings.version != 0) {
    if (error = fixed_version_fit(texts, settings, level, fit); !error.empty()) return error;
  } else if (!best_fit(texts, settings.micro, level, 1, last_version(settings.micro), fit)) {
    return text_too_long_message(texts.front(), settings.micro, level);
  }
  if (settings.boost) boost_level(fit);
  const std::vector<std::uint8_t> data_codewords = qr_data_codewords(*fit.text, fit.segmentation, fit.form);
  QrMatrix unmasked = qr_function_patterns(fit.form);
  qr_place_codewords(unmasked, qr_final_codewords(data_codewords, fit.form), fit.form);
  QrMasking masking(unmasked, fit.form);
  const int mask = settings.mask >= 0 ? settings.mask : masking.best_mask();
  out.grid = grid_of(masking.masked(mask));
  out.version = fit.form.version;
  out.level = fit.form.level;
  out.mask = mask;
  out.micro = fit.form.micro;
  return {};
}
