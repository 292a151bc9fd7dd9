#include "com/workspace_picture.h"

#include <cstring>
#include <string>

#include "engine/dispatch.h"
#include "engine/result.h"
#include "image/exact_palette.h"
#include "render/direct_picture.h"
#include "render/renderer.h"

namespace {

constexpr const char* CANNOT_CREATE = "error: the file cannot be created";

// Setting texts were checked when they were set: they fit their fields.
void copy_setting(char* field, std::size_t size, const char* value) {
  std::size_t length = strnlen(value, size - 1);
  std::memcpy(field, value, length);
  field[length] = '\0';
}

// The colour of a pixel as the image library keeps it.
RGBQUAD quad_of(COLORREF color) {
  return {static_cast<BYTE>(color >> 16), static_cast<BYTE>(color >> 8), static_cast<BYTE>(color), 0};
}

// Marks the background colour transparent: its palette entry in an indexed
// picture, the colour itself in a true-colour one. A palette without the
// colour has nothing to mark.
void make_background_transparent(TxImage& picture, COLORREF back_color) {
  const RGBQUAD back = quad_of(back_color);
  if (!picture.IsIndexed()) {
    picture.SetTransColor(back);
    picture.SetTransIndex(0);
    return;
  }
  for (DWORD i = 0; i < picture.GetNumColors(); ++i) {
    RGBQUAD entry = picture.GetPaletteColor(static_cast<BYTE>(i));
    if (entry.rgbRed == back.rgbRed && entry.rgbGreen == back.rgbGreen && entry.rgbBlue == back.rgbBlue) {
      picture.SetTransIndex(static_cast<long>(i));
      return;
    }
  }
}

// "error: the data is ..." as "error: CodedText is ...".
void name_the_data(BarcodeSymbol& symbol, const char* data_name) {
  constexpr std::string_view generic = "error: the data ";
  std::string_view message(symbol.error_text);
  if (!message.starts_with(generic)) return;
  std::string named = "error: " + std::string(data_name) + " " + std::string(message.substr(generic.size()));
  fail(symbol, RESULT_TOO_LONG, named.c_str());
}

// A picture of at most 256 colours is written with exactly its colours in a
// palette: PNG and BMP at the fewest bits that hold them, GIF at 8 bits as
// one image rather than a mosaic.
WORD least_bpp_of(DWORD format) { return format == FORMAT_GIF ? 8 : 1; }

// The record's resolution and, when asked, its transparent background.
void finish_picture(const BarcodeSymbol& symbol, TxImage& picture) {
  picture.SetXDPI(symbol.resolution > 0 ? symbol.resolution : DEFAULT_RESOLUTION);
  picture.SetYDPI(symbol.resolution > 0 ? symbol.resolution : DEFAULT_RESOLUTION);
  if (symbol.transparent_back) make_background_transparent(picture, symbol.back_color);
}

}  // namespace

bool encode_workspace(Workspace& workspace, const char* data_name) {
  BarcodeSymbol& symbol = workspace.symbol;
  copy_setting(symbol.font_name, sizeof symbol.font_name, workspace.char_set_value);
  copy_setting(symbol.prefix, sizeof symbol.prefix, workspace.prefix_value);
  copy_setting(symbol.suffix, sizeof symbol.suffix, workspace.surfix_value);
  if (!is_error(encode_symbol(symbol, symbol.data_text))) return true;
  name_the_data(symbol, data_name);
  return false;
}

HBITMAP paint_workspace(Workspace& workspace, const char* data_name) {
  if (!encode_workspace(workspace, data_name)) return nullptr;
  HBITMAP bitmap = paint_symbol(workspace.symbol);
  if (bitmap != nullptr) workspace.keep_bitmap(bitmap);
  return bitmap;
}

bool picture_for_format(BarcodeSymbol& symbol, HBITMAP bitmap, DWORD format, TxImage& picture) {
  // Pictures of more colours are imported whole.
  if (!MakeExactPaletteImage(bitmap, picture, least_bpp_of(format)) && !picture.CreateFromHBITMAP(bitmap, nullptr)) {
    return refuse_image(symbol, picture);
  }
  finish_picture(symbol, picture);
  return true;
}

bool direct_picture_for_format(const BarcodeSymbol& symbol, const Drawing& drawing, DWORD format,
                               TxImage& picture) {
  if (!direct_indexed_picture(drawing, picture, least_bpp_of(format))) return false;
  finish_picture(symbol, picture);
  return true;
}

bool refuse_image(BarcodeSymbol& symbol, const TxImage& image) {
  const char* reason = image.GetLastError();
  std::string message = reason == nullptr || *reason == '\0' ? CANNOT_CREATE : "error: " + std::string(reason);
  fail(symbol, RESULT_INVALID_INPUT, message.c_str());
  return false;
}
