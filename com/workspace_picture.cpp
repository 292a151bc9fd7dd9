#include "com/workspace_picture.h"

#include <cstring>
#include <string>

#include "engine/dispatch.h"
#include "engine/result.h"
#include "image/exact_palette.h"
#include "render/renderer.h"

namespace {

constexpr const char* CANNOT_CREATE = "error: the file cannot be created";

// Setting texts were checked when they were set: they fit their fields.
void copy_setting(char* field, std::size_t size, const char* value) {
  std::size_t length = strnlen(value, size - 1);
  std::memcpy(field, value, length);
  field[length] = '\0';
}

}  // namespace

HBITMAP paint_workspace() {
  BarcodeSymbol& symbol = workspace.symbol;
  copy_setting(symbol.font_name, sizeof symbol.font_name, workspace.char_set_value);
  copy_setting(symbol.prefix, sizeof symbol.prefix, workspace.prefix_value);
  copy_setting(symbol.suffix, sizeof symbol.suffix, workspace.surfix_value);
  if (is_error(encode_symbol(symbol, symbol.data_text))) return nullptr;
  return paint_symbol(symbol);
}

bool picture_for_format(HBITMAP bitmap, DWORD format, TxImage& picture) {
  // A picture of at most 256 colours is written with exactly its colours in
  // a palette: PNG and BMP at the fewest bits that hold them, GIF at 8 bits
  // as one image rather than a mosaic. Others are imported whole.
  const WORD least_bpp = format == FORMAT_GIF ? 8 : 1;
  if (MakeExactPaletteImage(bitmap, picture, least_bpp)) return true;
  if (!picture.CreateFromHBITMAP(bitmap, nullptr)) return refuse_image(workspace.symbol, picture);
  return true;
}

bool refuse_image(BarcodeSymbol& symbol, const TxImage& image) {
  const char* reason = image.GetLastError();
  std::string message = reason == nullptr || *reason == '\0' ? CANNOT_CREATE : "error: " + std::string(reason);
  fail(symbol, RESULT_INVALID_INPUT, message.c_str());
  return false;
}
