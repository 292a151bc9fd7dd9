#include "engine/matrix/datamatrix/dm_encoder.h"

#include <optional>
#include <string_view>
#include <utility>

#include "engine/matrix/datamatrix/dm_codewords.h"
#include "engine/matrix/datamatrix/dm_data_codewords.h"
#include "engine/matrix/datamatrix/dm_encodation.h"
#include "engine/matrix/datamatrix/dm_layout.h"
#include "engine/matrix/datamatrix/dm_placement.h"
#include "engine/matrix/datamatrix/dm_size_choice.h"
#include "engine/matrix/eci_text.h"

namespace {

using namespace datamatrix;

// The bytes to encode, each GS of GS1 data standing for an FNC1 separator.
std::vector<int> units_of(std::string_view bytes, bool gs1) {
  std::vector<int> units;
  units.reserve(bytes.size());
  for (char c : bytes) units.push_back(gs1 && c == GS1_SEPARATOR ? FNC1_UNIT : static_cast<unsigned char>(c));
  return units;
}

std::string refuse_gs1_eci(const SymbolData& data, int eci) {
  return "error: GS1 data takes no ECI designator (ECI " + std::to_string(eci) +
         (data.eci == ECI_NONE ? ", needed for its characters beyond ISO 8859-1)" : " asked for)");
}

// FNC1 first for GS1 data, then the ECI designator, if any.
std::vector<int> leading_codewords(bool gs1, int eci) {
  std::vector<int> codewords;
  if (gs1) codewords.push_back(FNC1);
  if (eci != ECI_NONE) write_eci(eci, codewords);
  return codewords;
}

// The symbol carrying the data codewords: padded, with its check codewords,
// placed and drawn.
ModuleGrid draw_symbol(std::vector<int> codewords, const DataMatrixSize& size) {
  add_pads(codewords, size.data_codewords);
  const std::vector<int> all = add_error_correction(codewords, size);
  return lay_out_symbol(place_codewords(all, size.mapping_rows(), size.mapping_columns()), size);
}

}  // namespace

std::string encode_datamatrix(const SymbolData& data, const DataMatrixSettings& settings, DataMatrixSymbol& out) {
  out = {};
  std::string error;
  const std::optional<EciBytes> text = eci_bytes(data, error);
  if (!text) return error;
  if (data.gs1 && text->eci != ECI_NONE) return refuse_gs1_eci(data, text->eci);
  // No symbol holds more bytes than this; the search would take memory in
  // proportion to longer data.
  if (text->bytes.size() > MOST_DATA_BYTES)
    return "error: the data is " + std::to_string(text->bytes.size()) +
           " bytes long, more than the largest Data Matrix (144x144) holds: at most " + LARGEST_SYMBOL_HOLDS;

  std::vector<int> codewords = leading_codewords(data.gs1, text->eci);
  const std::vector<int> units = units_of(text->bytes, data.gs1);
  const EncodationPlan plan = plan_encodation(units);
  const DataMatrixSize* size = choose_size(settings, static_cast<int>(codewords.size()) + plan.codewords, error);
  if (size == nullptr) return error;
  write_data_codewords(units, plan, size->data_codewords, codewords);
  if (static_cast<int>(codewords.size()) > size->data_codewords)
    return "error: the encodation overran the symbol (" + std::to_string(codewords.size()) + " data codewords, " +
           std::to_string(size->data_codewords) + " held)";

  out.grid = draw_symbol(codewords, *size);
  out.data_codewords = std::move(codewords);
  out.rows = size->rows;
  out.columns = size->columns;
  return {};
}
