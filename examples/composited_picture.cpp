// Writes the composited picture of `make demo`: a Code 128 symbol drawn
// with TxImage::Draw onto a coloured background (its white keyed out), and
// a caption in a half-transparent rounded box from DrawStringEx.
//   composited_picture <file.png>
#include <cstdio>
#include <cstring>

#include "engine/barcode_symbol.h"
#include "image/tximage.h"
#include "platform/gdi/gdi.h"
#include "render/renderer.h"

namespace {

constexpr long WIDTH = 520;
constexpr long HEIGHT = 260;

// A pale diagonal blend from sky blue to apricot.
TxImage background() {
  TxImage picture(WIDTH, HEIGHT, 24);
  for (long y = 0; y < HEIGHT; ++y) {
    for (long x = 0; x < WIDTH; ++x) {
      const long t = 255 * (x + y) / (WIDTH + HEIGHT);
      picture.SetPixelColor(x, y, RGB(static_cast<BYTE>(190 + 60 * t / 255), static_cast<BYTE>(215 - 10 * t / 255),
                                      static_cast<BYTE>(250 - 90 * t / 255)));
    }
  }
  return picture;
}

// Code 128 with its text, white keyed out.
bool symbol(TxImage& barcode) {
  BarcodeSymbol record;
  reset_symbol(record);
  record.symbology = 20;
  record.char_size = 12;
  record.text_align = DT_BOTTOM | DT_CENTER;
  record.border_width = 8;  // room below the bars for the text
  std::strcpy(record.data_text, "Tresslin-128");
  HBITMAP bitmap = render_symbol(record);
  bool made = bitmap != nullptr && barcode.CreateFromHBITMAP(bitmap);
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (!made) return false;
  barcode.SetTransIndex(0);
  barcode.SetTransColor({255, 255, 255, 0});
  return true;
}

// The barcode drawn onto the background through a memory context.
bool composite(TxImage& picture, TxImage& barcode) {
  HBITMAP surface = picture.MakeBitmap();
  HDC context = CreateCompatibleDC(nullptr);
  HBITMAP previous = SelectObject(context, surface);
  const long x = (WIDTH - static_cast<long>(barcode.GetWidth())) / 2;
  const bool drawn = previous != nullptr && barcode.Draw(context, x, 30) == 1;
  SelectObject(context, previous);
  DeleteDC(context);
  const bool read = drawn && picture.CreateFromHBITMAP(surface);
  DeleteObject(surface);
  return read;
}

void caption(TxImage& picture) {
  TxImage::tagTxTextInfo text;
  picture.InitTextInfo(&text);
  std::strcpy(text.Text, "drawn by the image library\r\ncomposited with Draw and DrawStringEx");
  text.Font.lfHeight = -20;
  text.Font.lfCharSet = ANSI_CHARSET;
  text.TextColor = RGB(255, 255, 255);
  text.BoxColor = RGB(30, 40, 90);
  text.BoxOpacity = 0.3f;
  text.BoxRound = 30;
  picture.DrawStringEx(nullptr, WIDTH / 2, HEIGHT - 16, &text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: composited_picture <file.png>\n");
    return 2;
  }
  TxImage picture = background();
  TxImage barcode;
  if (!symbol(barcode) || !composite(picture, barcode)) {
    std::fprintf(stderr, "composited_picture: the barcode could not be drawn\n");
    return 1;
  }
  caption(picture);
  if (!picture.Save(argv[1], FORMAT_PNG)) {
    std::fprintf(stderr, "composited_picture: %s\n", picture.GetLastError());
    return 1;
  }
  return 0;
}
