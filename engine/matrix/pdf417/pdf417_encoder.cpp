/*
 * Turns caller data into PDF417, truncated PDF417 or MicroPDF417 rows. encode_pdf417 first checks
 * the settings, then builds the data codewords: the ECI designator, if any, followed by the bytes
 * compacted by the cheapest plan. It then hands them to encode_full or encode_micro. Each of those
 * picks a size, adds the length descriptor, pads and error correction, and lays out the rows.
 * Every step returns an empty string on success or an "error: ..." message, and the first message
 * stops the chain.
 */
#include "engine/matrix/pdf417/pdf417_encoder.h"

#include <algorithm>
#include <optional>

#include "engine/matrix/eci_text.h"
#include "engine/matrix/pdf417/micropdf417_layout.h"
#include "engine/matrix/pdf417/micropdf417_variant.h"
#include "engine/matrix/pdf417/pdf417_codewords.h"
#include "engine/matrix/pdf417/pdf417_compaction.h"
#include "engine/matrix/pdf417/pdf417_layout.h"
#include "engine/matrix/pdf417/pdf417_symbol_size.h"

namespace {

constexpr int PDF417_ROW_HEIGHT = 3;
constexpr int MICRO_ROW_HEIGHT = 2;
// Worked out at compile time as the largest data capacity of any MicroPDF417 variant; it bounds
// the input length for that kind.
constexpr int MAX_MICRO_DATA_CODEWORDS = [] {
  int most = 0;
  for (const MicroPdf417Variant& v : micropdf417_variants) most = std::max(most, v.data_codewords());
  return most;
}();
// No codeword carries three bytes (44 digits take 15), so longer data
// cannot fit and is refused before it is planned.
constexpr int MOST_BYTES_PER_CODEWORD = 3;

const char* name_of(Pdf417Kind kind) { return kind == Pdf417Kind::MICRO ? "MicroPDF417" : "PDF417"; }

std::string out_of_range(Pdf417Kind kind, const char* what, int value, const std::string& range) {
  return std::string("error: ") + name_of(kind) + " " + what + " " + std::to_string(value) + " out of range (" +
         range + ")";
}

// Only ranges are checked here. For MicroPDF417 rows are only checked to be non-negative, because
// whether a count fits is left to the variant choice. A set error correction level is refused
// outright for that kind.
std::string check_settings(const Pdf417Settings& s) {
  const bool micro = s.kind == Pdf417Kind::MICRO;
  const int most_columns = micro ? MICRO_MAX_COLUMNS : MAX_PDF417_COLUMNS;
  if (s.columns < 0 || s.columns > most_columns)
    return out_of_range(s.kind, "columns", s.columns, "1 to " + std::to_string(most_columns) + ", 0 chooses");
  if (!micro && s.rows != 0 && (s.rows < MIN_PDF417_ROWS || s.rows > MAX_PDF417_ROWS))
    return out_of_range(s.kind, "rows", s.rows, "3 to 90, 0 chooses");
  if (micro && s.rows < 0) return out_of_range(s.kind, "rows", s.rows, "a variant's rows, 0 chooses");
  if (micro && s.ecc != -1)
    return "error: MicroPDF417 error correction is fixed by its size; leave the level unset (-1)";
  // Reached for PDF417 kinds only, because MicroPDF417 has already returned unless ecc is -1.
  if (s.ecc < -1 || s.ecc >= EC_LEVEL_COUNT)
    return out_of_range(s.kind, "error correction level", s.ecc, "0 to 8, -1 chooses");
  if (s.row_height < 0 || s.row_height > MAX_PDF417_ROW_HEIGHT)
    return out_of_range(s.kind, "row height", s.row_height,
                        "1 to " + std::to_string(MAX_PDF417_ROW_HEIGHT) + " modules, 0 chooses");
  return "";
}

// The data codewords: the ECI designator, if any, then the compacted bytes.
std::string data_codewords(const SymbolData& data, Pdf417Kind kind, std::vector<int>& codewords) {
  if (data.gs1) return std::string("error: GS1 data is not supported in ") + name_of(kind);
  std::string error;
  const std::optional<EciBytes> bytes = eci_bytes(data, error);
  if (!bytes) return error;
  if (bytes->eci > MAX_PDF417_ECI)
    return "error: ECI " + std::to_string(bytes->eci) + " out of range for " + name_of(kind) + " (0 to 811799)";
  if (bytes->bytes.empty()) return std::string("error: no data to encode in ") + name_of(kind);
  const bool micro = kind == Pdf417Kind::MICRO;
  const std::size_t most_codewords = micro ? MAX_MICRO_DATA_CODEWORDS : MAX_SYMBOL_CODEWORDS;
  // A coarse bound: at three bytes per codeword, PDF417 takes at most 2784 bytes. Data under the
  // bound can still fail the exact fit checked later, but longer data never reaches the planner.
  if (bytes->bytes.size() > MOST_BYTES_PER_CODEWORD * most_codewords)
    return std::string("error: data too long for ") + name_of(kind) + ": " + std::to_string(bytes->bytes.size()) +
           " bytes, more than " + std::to_string(most_codewords) + " codewords can hold";
  // The designator goes before the compacted data, so compaction appends after it in the same
  // vector.
  if (bytes->eci != ECI_NONE) append_eci(bytes->eci, codewords);
  const CompactionStart start = micro ? CompactionStart::latch_first : CompactionStart::text_in_force;
  // The plan and compact must be given the same start. PDF417 begins in Text Compaction, while
  // MicroPDF417 latches into its first mode.
  if (!compact(bytes->bytes, plan_compaction(bytes->bytes, start), start, codewords))
    return "error: the data could not be compacted";
  return "";
}

// The level asked for, or the recommended one, and the codewords the
// symbol must hold; an error when they are more than 928.
std::string pdf417_level(int data_count, int asked, int& level) {
  // recommended_ec_level can return -1 when no level fits. Level 0 is used then only to size the
  // message. The check adds one for the length descriptor: 900 data codewords at level 4 need 900
  // + 1 + 32 = 933, over 928, and are refused.
  level = asked >= 0 ? asked : recommended_ec_level(data_count);
  const int ec_count = ec_codeword_count(level < 0 ? 0 : level);
  if (level >= 0 && data_count + 1 + ec_count <= MAX_SYMBOL_CODEWORDS) return "";
  return "error: data too long for PDF417: " + std::to_string(data_count + 1) + " data and " +
         std::to_string(ec_count) + " error correction codewords, more than 928";
}

std::string encode_full(const std::vector<int>& data, const Pdf417Settings& settings, Pdf417Symbol& out) {
  int level = 0;
  if (std::string error = pdf417_level(static_cast<int>(data.size()), settings.ecc, level); !error.empty()) return error;
  const int row_height = settings.row_height != 0 ? settings.row_height : PDF417_ROW_HEIGHT;
  const bool truncated = settings.kind == Pdf417Kind::TRUNCATED;
  // The same total that pdf417_level checked, now used to choose a grid that holds it.
  const int needed = static_cast<int>(data.size()) + 1 + ec_codeword_count(level);
  Pdf417Size size;
  const Pdf417SizeRequest request{needed, settings.columns, settings.rows, row_height, truncated};
  if (std::string error = choose_pdf417_size(request, size); !error.empty()) return error;
  // Everything in the grid that is not error correction: the descriptor, the data and the pads.
  // For example, 10 rows by 5 columns at level 2 leave 50 - 8 = 42.
  const int capacity = size.rows * size.columns - ec_codeword_count(level);
  out.codewords = pdf417_codewords(data, capacity, level);
  // The level goes into the shape because the row indicators carry it.
  out.grid = pdf417_rows(out.codewords, {size.rows, size.columns, level, truncated}, row_height);
  out.columns = size.columns;
  out.rows = size.rows;
  out.ecc = level;
  out.ec_codewords = ec_codeword_count(level);
  return "";
}

// The variant fixes both the data capacity and the error correction count. There is no level here,
// so ecc is reported as -1.
std::string encode_micro(const std::vector<int>& data, const Pdf417Settings& settings, Pdf417Symbol& out) {
  MicroPdf417Variant variant{};
  const int data_count = static_cast<int>(data.size());
  if (std::string error = choose_micropdf417_variant(data_count, settings.columns, settings.rows, variant);
      !error.empty())
    return error;
  const int row_height = settings.row_height != 0 ? settings.row_height : MICRO_ROW_HEIGHT;
  out.codewords = micropdf417_codewords(data, variant.data_codewords(), variant.ec_codewords);
  out.grid = micropdf417_rows(out.codewords, variant, row_height);
  out.columns = variant.columns;
  out.rows = variant.rows;
  out.ecc = -1;
  out.ec_codewords = variant.ec_codewords;
  return "";
}

}  // namespace

// Settings errors are reported before any data error. The symbol is built in a local and moved
// into out only on success, so a failure leaves out as it was.
std::string encode_pdf417(const SymbolData& data, const Pdf417Settings& settings, Pdf417Symbol& out) {
  if (std::string error = check_settings(settings); !error.empty()) return error;
  std::vector<int> codewords;
  if (std::string error = data_codewords(data, settings.kind, codewords); !error.empty()) return error;
  Pdf417Symbol symbol;
  const std::string error = settings.kind == Pdf417Kind::MICRO ? encode_micro(codewords, settings, symbol)
                                                               : encode_full(codewords, settings, symbol);
  if (error.empty()) out = std::move(symbol);
  return error;
}
