// Runs a postal encoder on a fresh record and reads its rows back: the bars
// of a four-state symbol, or the raw rows of the others.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "engine/barcode_symbol.h"
#include "engine/symbology_table.h"

struct PostalEncoded {
  int result;
  std::string data_text;
  std::string error_text;
  int width;
  int row_count;
  std::vector<std::string> rows;  // the rows in use, `width` bytes each
};

inline PostalEncoded read_back(const BarcodeSymbol& symbol, int result) {
  PostalEncoded encoded{result, symbol.data_text, symbol.error_text, symbol.width, symbol.row_count, {}};
  for (int row = 0; row < symbol.row_count && row < MAX_ROWS; ++row)
    encoded.rows.emplace_back(symbol.module_rows[row], symbol.width);
  return encoded;
}

// Data that fits the record is passed as its own data_text, the way the
// dispatcher passes it; longer data (as a direct caller may pass) in a buffer
// of its own, whose text is then reported as the data text.
inline PostalEncoded run_postal(Encoder encoder, int symbology, const std::string& data) {
  BarcodeSymbol symbol;
  reset_symbol(symbol);
  symbol.symbology = symbology;
  if (data.size() < DATA_TEXT_SIZE) {
    std::strcpy(symbol.data_text, data.c_str());
    return read_back(symbol, encoder(symbol, symbol.data_text));
  }
  std::string buffer = data;
  PostalEncoded encoded = read_back(symbol, encoder(symbol, buffer.data()));
  encoded.data_text = buffer.c_str();
  return encoded;
}

// The four-state bar text of five rows ("0" full, "1" ascender, "2"
// descender, "3" tracker), or "layout broken" when a position between bars
// is not light or a bar is not one of the four states.
inline std::string four_state_bars(const PostalEncoded& encoded) {
  const std::string broken = "layout broken";
  if (encoded.row_count != 5 || encoded.width % 2 != 1) return broken;
  std::string bars;
  for (int x = 0; x < encoded.width; ++x) {
    std::string column;
    for (const std::string& row : encoded.rows) column += row[x];
    if (x % 2 == 1) {
      if (column != "00000") return broken;
      continue;
    }
    if (column == "11111") bars += '0';
    else if (column == "11100") bars += '1';
    else if (column == "00111") bars += '2';
    else if (column == "00100") bars += '3';
    else return broken;
  }
  return bars;
}
