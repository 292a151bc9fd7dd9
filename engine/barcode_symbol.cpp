/*
 * Holds the module rows of a symbol and the two calls that prepare a symbol record. ModuleRows
 * makes each row only when it is first written through the non-const operator[], and made_ marks
 * how far rows may have been made. Reads through the const operator[] return one shared row of
 * zero bytes for a row never made, so copying, clearing and comparing treat unmade rows as blank.
 * reset_symbol puts the record back to its defaults but keeps the memory of its rows, strings and
 * fact list. set_symbol_data stores the caller's data and works out its Windows-1252 form in
 * data_text.
 */
#include "engine/barcode_symbol.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/codepage.h"

namespace {

// The one row every unmade row reads as.
const char ZERO_ROW[MAX_MODULES] = {};

}  // namespace

ModuleRows& ModuleRows::operator=(const ModuleRows& other) {
  if (this == &other) return *this;
  // Clearing first means rows beyond other.made_ end up as zero bytes while rows already made here
  // keep their memory.
  clear();
  for (int row = 0; row < other.made_; ++row)
    if (other.rows_[row]) std::memcpy((*this)[row], other.rows_[row].get(), MAX_MODULES);
  return *this;
}

// Row must lie in 0 .. MAX_ROWS - 1, since the array index is not checked; the first write makes a
// zeroed row and raises made_ to row + 1.
char* ModuleRows::operator[](int row) {
  std::unique_ptr<char[]>& slot = rows_[row];
  if (!slot) slot = std::make_unique<char[]>(MAX_MODULES);
  if (row >= made_) made_ = row + 1;
  return slot.get();
}

const char* ModuleRows::operator[](int row) const { return rows_[row] ? rows_[row].get() : ZERO_ROW; }

void ModuleRows::clear() {
  for (int row = 0; row < made_; ++row)
    if (rows_[row]) std::memset(rows_[row].get(), 0, MAX_MODULES);
  made_ = 0;
}

bool ModuleRows::operator==(const ModuleRows& other) const {
  // Compares up to the larger made_ through the const operator[], so a row made here but still all
  // zero equals a row never made there.
  for (int row = 0; row < std::max(made_, other.made_); ++row)
    if (std::memcmp((*this)[row], other[row], MAX_MODULES) != 0) return false;
  return true;
}

void reset_symbol(BarcodeSymbol& symbol) {
  // Moved out before the record is overwritten so the new default record does not free these
  // buffers; each is emptied and put back below.
  ModuleRows rows = std::move(symbol.module_rows);
  std::string data = std::move(symbol.data);
  std::string primary = std::move(symbol.matrix.primary);
  std::vector<SymbolFact> facts = std::move(symbol.facts);
  symbol = BarcodeSymbol{};
  facts.clear();
  symbol.facts = std::move(facts);
  rows.clear();
  symbol.module_rows = std::move(rows);
  data.clear();
  symbol.data = std::move(data);
  primary.clear();
  symbol.matrix.primary = std::move(primary);
  symbol.symbology = 1;
  symbol.white_space_width = DEFAULT_QUIET_ZONE;
  symbol.back_color = 0x00FFFFFF;
  symbol.module_width = DEFAULT_MODULE_WIDTH;
  symbol.resolution = DEFAULT_RESOLUTION;
}

void set_symbol_data(BarcodeSymbol& symbol, std::string_view data, bool is_bytes) {
  symbol.data.assign(data);
  symbol.data_is_bytes = is_bytes;
  std::string text;
  // Bytes are copied as they are; text goes through ansi_from_utf8, and a failed conversion gives
  // NOT_WINDOWS_1252.
  bool converted = is_bytes ? (text.assign(data), true) : ansi_from_utf8(data, text, CP_WINDOWS_1252);
  // Checks run in order, so a 120-character text holding a zero byte reports HOLDS_ZERO, not
  // TOO_LONG.
  symbol.data_text_fit = !converted                                 ? DataTextFit::NOT_WINDOWS_1252
                         : text.find('\0') != std::string::npos    ? DataTextFit::HOLDS_ZERO
                         : text.size() > MAX_DATA_TEXT             ? DataTextFit::TOO_LONG
                                                                   : DataTextFit::WHOLE;
  if (symbol.data_text_fit != DataTextFit::WHOLE) text.clear();
  // Copies the terminator too; at most 99 characters plus it fit the 100 bytes, and refused data
  // leaves only the terminator.
  std::memcpy(symbol.data_text, text.c_str(), text.size() + 1);
}
