// Drawing text into an image: the text is drawn white on black into a
// scratch section by the platform's text output, and every lit pixel of the
// section sets a pixel of the image (DrawString); DrawStringEx adds
// alignment, several lines and a box with rounded corners behind them.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "image/scratch_context.h"
#include "image/tximage.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr std::size_t TEXT_CAPACITY = sizeof(TxImage::tagTxTextInfo::Text);
constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF BLACK = RGB(0, 0, 0);

void prepare_for_text(HDC context) {
  SetTextColor(context, WHITE);
  SetBkColor(context, BLACK);
  SetBkMode(context, OPAQUE);
}

// The text's measured size (right and bottom), for the given format flags.
RECT measure(HDC context, const char* text, int length, UINT format) {
  RECT size{0, 0, 0, 0};
  DrawTextA(context, text, length, &size, format | DT_CALCRECT);
  return size;
}

// Normalises the record in place: unknown alignments centre, radii above
// 50 % become 10 %, opacities outside 0 to 1 (NaN included) become 0.
void normalise(TxImage::tagTxTextInfo& info) {
  if (info.Align < 0 || info.Align > 2) info.Align = 1;
  if (info.BoxRound > 50) info.BoxRound = 10;
  if (info.BoxOpacity > 1 || !(info.BoxOpacity >= 0)) info.BoxOpacity = 0;
}

// How far the box's edge stands in from the top and bottom in column i of
// a box width columns wide whose corners have radius r.
long corner_inset(long i, long width, long r) {
  if (i > r) i = i >= width - r - 1 ? width - 1 - i : -1;
  if (i < 0) return 0;
  const double d = static_cast<double>(i - r);
  return static_cast<long>(r + 0.5 - std::sqrt(static_cast<double>(r) * r - d * d));
}

// The caller's context, or the screen's for the lifetime of this object.
class ContextOrScreen {
 public:
  explicit ContextOrScreen(HDC dc) : screen_(dc == nullptr ? GetDC(nullptr) : nullptr), context_(dc) {
    if (dc == nullptr) context_ = screen_;
  }
  ~ContextOrScreen() {
    if (screen_ != nullptr) ReleaseDC(nullptr, screen_);
  }
  ContextOrScreen(const ContextOrScreen&) = delete;
  ContextOrScreen& operator=(const ContextOrScreen&) = delete;
  HDC context() const { return context_; }

 private:
  HDC screen_;
  HDC context_;
};

BYTE weigh(BYTE old, BYTE box, float opacity) { return static_cast<BYTE>(old * opacity + box * (1 - opacity)); }

}  // namespace

void TxImage::PaintLitPixels(const BYTE* bits, long stride, long width, long height, long x, long row,
                             RGBQUAD color, bool set_alpha) {
  for (long j = 0; j < height; ++j) {
    const BYTE* pixel = bits + j * stride;
    for (long i = 0; i < width; ++i, pixel += 3) {
      if (pixel[0] != 0) SetPixelColor(x + i, row + j, color, set_alpha);
    }
  }
}

void TxImage::PaintTextBox(long x, long row, long width, long height, long radius, const tagTxTextInfo& info,
                           bool set_alpha) {
  const RGBQUAD box = RGBtoRGBQUAD(info.BoxColor);
  const float opacity = info.BoxOpacity;
  const bool solid = opacity == 0 || opacity == 1;
  for (long i = 0; i < width; ++i) {
    const long inset = corner_inset(i, width, radius);
    for (long j = inset; j <= height - inset - 1; ++j) {
      if (solid) {
        SetPixelColor(x + i, row + j, box, set_alpha);
        continue;
      }
      const RGBQUAD old = GetPixelColor(x + i, row + j);
      SetPixelColor(x + i, row + j,
                    RGBQUAD{weigh(old.rgbBlue, box.rgbBlue, opacity), weigh(old.rgbGreen, box.rgbGreen, opacity),
                            weigh(old.rgbRed, box.rgbRed, opacity), 0},
                    set_alpha);
    }
  }
}

long TxImage::DrawString(HDC dc, long x, long y, const char* text, RGBQUAD color, const char* font, long size,
                         long weight, BYTE italic, BYTE underline, bool set_alpha) {
  if (!IsValid() || text == nullptr || font == nullptr || text[0] == '\0') return 1;
  ScratchContext scratch(dc);
  if (!scratch.valid()) return 0;
  LOGFONTA attributes{};
  std::strncpy(attributes.lfFaceName, font, LF_FACESIZE - 1);
  attributes.lfHeight = static_cast<LONG>(std::clamp<long>(size, INT_MIN, INT_MAX));
  attributes.lfWeight = static_cast<LONG>(std::clamp<long>(weight, INT_MIN, INT_MAX));
  attributes.lfItalic = italic;
  attributes.lfUnderline = underline;
  scratch.select_font(attributes);
  prepare_for_text(scratch.context());
  const RECT measured = measure(scratch.context(), text, -1, DT_NOPREFIX);
  // Room beside the text for the overhang of its last glyph.
  if (!scratch.select_section(static_cast<long>(measured.right) + measured.bottom, measured.bottom)) return 0;
  RECT area{0, 0, static_cast<LONG>(scratch.width()), static_cast<LONG>(scratch.height())};
  DrawTextA(scratch.context(), text, -1, &area, DT_NOPREFIX);
  PaintLitPixels(scratch.bits(), scratch.stride(), scratch.width(), scratch.height(), x,
                 static_cast<long>(GetHeight()) - 1 - y, color, set_alpha);
  return 1;
}

long TxImage::DrawStringEx(HDC dc, long x, long y, tagTxTextInfo* info, bool set_alpha) {
  if (!IsValid() || info == nullptr) return -1;
  const ContextOrScreen target(dc);
  ScratchContext scratch(target.context());
  if (!scratch.valid()) return 0;
  scratch.select_font(info->Font);
  prepare_for_text(scratch.context());
  normalise(*info);

  const int length = static_cast<int>(strnlen(info->Text, TEXT_CAPACITY));
  const long lines = 1 + std::count(info->Text, info->Text + length, '\r');
  const RECT measured = measure(scratch.context(), info->Text, length, DT_NOPREFIX);
  const long text_height = measured.bottom;
  const long line_height = text_height / lines;
  long text_width = measured.right;
  if (info->Font.lfItalic != 0) text_width += line_height / 2;
  long radius = 0;
  long border = 0;
  if (info->Opaque != 0) {
    radius = line_height * info->BoxRound / 100;
    border = static_cast<long>(radius * 0.29289);
    text_width += line_height / 3;
  }
  const long box_width = text_width + 2 * border;
  const long box_height = text_height + 2 * border;
  if (box_width <= 0 || box_height <= 0) return 1;
  if (!scratch.select_section(box_width, box_height)) return 0;
  RECT area{0, 0, static_cast<LONG>(text_width), static_cast<LONG>(text_height)};
  DrawTextA(scratch.context(), info->Text, length, &area, static_cast<UINT>(info->Align) | DT_NOPREFIX);

  if (info->Align == 1) x -= box_width / 2;
  if (info->Align == 2) x -= box_width;
  x = std::max(x, 0L);
  const long row = static_cast<long>(GetHeight()) - 1 - y;
  if (info->Opaque != 0) PaintTextBox(x, row, box_width, box_height, radius, *info, set_alpha);
  PaintLitPixels(scratch.bits(), scratch.stride(), box_width, box_height, x + border, row - border,
                 RGBtoRGBQUAD(info->TextColor), set_alpha);
  return 1;
}

void TxImage::InitTextInfo(tagTxTextInfo* txt) {
  if (txt == nullptr) return;
  std::memset(txt, 0, sizeof(*txt));
  // "Sample Text 01234" and o and u with double acute accent (Windows-1250).
  std::strcpy(txt->Text, "Sample Text 01234\xF5\xFB");
  txt->Font.lfHeight = -36;
  txt->Font.lfWeight = FW_NORMAL;
  txt->Font.lfCharSet = EASTEUROPE_CHARSET;
  txt->Font.lfQuality = 2;
  std::strcpy(txt->Font.lfFaceName, "Arial");
  txt->TextColor = 0xA0FFFF;
  txt->Align = 1;
  txt->Opaque = 1;
  txt->BoxColor = 0x006020;
  txt->BoxOpacity = 0;
  txt->BoxRound = 20;
}
