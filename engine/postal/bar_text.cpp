/*
 * Appends patterns to a bar text, dropping any append that would pass MAX_BARS and keeping the
 * overflow mark, and lays a four-state text into five rows with bar k at module 2k and light
 * modules between bars.
 */
#include "engine/postal/bar_text.h"

#include <cstring>

#include "engine/helpers.h"
#include "engine/result.h"

namespace {

constexpr int FOUR_STATE_ROWS = 5;

bool is_dark(char bar, int row) {
  if (row <= 1) return bar == FULL_BAR || bar == ASCENDER_BAR;
  if (row == 2) return true;
  return bar == FULL_BAR || bar == DESCENDER_BAR;
}

}  // namespace

void append_bars(BarText& text, const char* bars) {
  std::size_t length = std::strlen(bars);
  // Overflow stays set, so every later append is dropped as well; memcpy copies the terminator
  // too.
  if (text.overflow || text.count + length > MAX_BARS) {
    text.overflow = true;
    return;
  }
  std::memcpy(text.bars + text.count, bars, length + 1);
  text.count += static_cast<int>(length);
}

int four_state_to_rows(BarcodeSymbol& symbol, const BarText& text) {
  // An empty text (0 bars) or an overflowed one gives width -1, which check_symbol_size refuses
  // before any row is written.
  int width = text.overflow ? -1 : 2 * text.count - 1;
  int result = check_symbol_size(symbol, FOUR_STATE_ROWS, width);
  if (is_error(result)) return result;

  for (int row = 0; row < FOUR_STATE_ROWS; ++row) {
    for (int k = 0; k < text.count; ++k) {
      symbol.module_rows[row][2 * k] = is_dark(text.bars[k], row) ? '1' : '0';
      symbol.module_rows[row][2 * k + 1] = '0';
    }
  }
  symbol.row_count = FOUR_STATE_ROWS;
  symbol.width = width;
  return RESULT_OK;
}
