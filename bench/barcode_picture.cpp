/*
 * Renders one Code 128 symbol of BENCH_DATA once, turns it into a function-local static TxImage,
 * and gives every caller that same pointer, or null if either step failed.
 */
#include "bench/barcode_picture.h"

#include <memory>

#include "engine/barcode_symbol.h"
#include "render/renderer.h"

namespace {

TxImage* render_picture() {
  auto record = std::make_unique<BarcodeSymbol>();
  BarcodeSymbol& symbol = *record;
  reset_symbol(symbol);
  symbol.symbology = CODE_128;
  set_symbol_data(symbol, BENCH_DATA, false);
  HBITMAP bitmap = render_symbol(symbol);
  if (!bitmap) return nullptr;
  static TxImage picture;
  return picture.CreateFromHBITMAP(bitmap) ? &picture : nullptr;
}

}  // namespace

TxImage* barcode_picture() {
  // The static initialiser calls render_picture only once, so a failure is remembered and never
  // retried.
  static TxImage* picture = render_picture();
  return picture;
}
