// The GIF screen: frames drawn in order with their disposal methods, on an
// indexed image while that keeps every colour, else on a 24-bit one.
#include "image/gif_screen.h"

#include <cstring>

namespace {

constexpr int DISPOSAL_RESTORE_BACKGROUND = 2;
constexpr int DISPOSAL_RESTORE_PREVIOUS = 3;
constexpr BYTE FULLY_OPAQUE = 255;
constexpr BYTE CLEAR = 0;

// Turns an indexed image into a 24-bit one with an alpha plane in which the
// pixels of the transparent index are clear.
bool to_true_color(TxImage& image, long transparent_index) {
  if (!image.IsValid() || !image.IsIndexed()) return true;
  TxImage rgb(image.GetWidth(), image.GetHeight(), 24, image.GetType());
  rgb.AlphaCreate();
  if (!rgb.IsValid() || !rgb.AlphaIsValid()) return false;
  for (long y = 0; y < static_cast<long>(image.GetHeight()); ++y) {
    for (long x = 0; x < static_cast<long>(image.GetWidth()); ++x) {
      rgb.SetPixelColor(x, y, image.GetPixelColor(x, y, false), false);
      if (transparent_index != -1 && image.GetPixelIndex(x, y) == transparent_index) rgb.AlphaSet(x, y, CLEAR);
    }
  }
  return image.Transfer(rgb);
}

}  // namespace

long GifScreen::TransIndex() const { return screen_.IsIndexed() ? background_ : -1; }

bool GifScreen::Draw(const TxImage& frame, long left, long top, int table_colors, int disposal,
                     BYTE first_clear) {
  if (!screen_.IsValid()) {
    if (!Start(frame, first_clear)) return false;
  } else {
    DisposePrevious();
  }
  if (disposal == DISPOSAL_RESTORE_PREVIOUS) saved_.Copy(screen_);
  const Area area{left, top, static_cast<long>(frame.GetWidth()), static_cast<long>(frame.GetHeight())};
  if (screen_.IsIndexed() && !DrawsWithScreenColors(frame, table_colors)) {
    if (!to_true_color(screen_, background_)) return false;
  }
  if (screen_.IsIndexed()) {
    DrawIndices(frame, area);
  } else {
    DrawColors(frame, area);
  }
  pending_disposal_ = disposal;
  pending_area_ = area;
  return true;
}

// The first frame sets the screen's depth, colours and transparent index.
bool GifScreen::Start(const TxImage& frame, BYTE first_clear) {
  if (!screen_.Create(width_, height_, frame.GetBpp(), frame.GetType())) return false;
  screen_.Clear(first_clear);
  if (frame.GetPalette()) screen_.SetPalette(frame.GetPalette(), frame.GetNumColors());
  background_ = frame.GetTransIndex();
  screen_.SetTransIndex(background_);
  return true;
}

void GifScreen::DisposePrevious() {
  if (pending_disposal_ == DISPOSAL_RESTORE_BACKGROUND) {
    ClearArea(pending_area_);
  } else if (pending_disposal_ == DISPOSAL_RESTORE_PREVIOUS && saved_.IsValid()) {
    if (!screen_.IsIndexed()) to_true_color(saved_, background_);
    screen_.Transfer(saved_);
  }
  pending_disposal_ = 0;
}

// The area becomes the background: the transparent index of an indexed
// screen that has one, else clear alpha.
void GifScreen::ClearArea(const Area& area) {
  if (screen_.IsIndexed() && background_ == -1 && !to_true_color(screen_, background_)) return;
  const long bottom = static_cast<long>(height_) - area.top - area.height;
  for (long y = bottom; y < bottom + area.height; ++y) {
    for (long x = area.left; x < area.left + area.width; ++x) {
      if (screen_.IsIndexed()) {
        screen_.SetPixelIndex(x, y, static_cast<BYTE>(background_));
      } else {
        screen_.SetPixelColor(x, y, RGBQUAD{0, 0, 0, 0}, false);
        screen_.AlphaSet(x, y, CLEAR);
      }
    }
  }
}

// True when the frame's indices mean the same colours on the screen.
bool GifScreen::DrawsWithScreenColors(const TxImage& frame, int table_colors) const {
  if (frame.GetBpp() > screen_.GetBpp() || !frame.GetPalette()) return false;
  for (int i = 0; i < table_colors && i < static_cast<int>(frame.GetNumColors()); ++i) {
    const RGBQUAD a = frame.GetPaletteColor(static_cast<BYTE>(i));
    const RGBQUAD b = screen_.GetPaletteColor(static_cast<BYTE>(i));
    if (a.rgbRed != b.rgbRed || a.rgbGreen != b.rgbGreen || a.rgbBlue != b.rgbBlue) return false;
  }
  return true;
}

// The frame's opaque pixels, row by row from the frame's top.
void GifScreen::DrawIndices(const TxImage& frame, const Area& area) {
  const long trans = frame.GetTransIndex();
  for (long row = 0; row < area.height; ++row) {
    const long screen_y = static_cast<long>(height_) - area.top - 1 - row;
    const long frame_y = area.height - 1 - row;
    for (long x = 0; x < area.width; ++x) {
      const BYTE index = frame.GetPixelIndex(x, frame_y);
      if (trans == -1 || index != static_cast<BYTE>(trans)) screen_.SetPixelIndex(area.left + x, screen_y, index);
    }
  }
  // Only the frame's own entries: a small table is never read past.
  screen_.SetPalette(frame.GetPalette(), frame.GetNumColors());
}

void GifScreen::DrawColors(const TxImage& frame, const Area& area) {
  const long trans = frame.GetTransIndex();
  for (long row = 0; row < area.height; ++row) {
    const long screen_y = static_cast<long>(height_) - area.top - 1 - row;
    const long frame_y = area.height - 1 - row;
    for (long x = 0; x < area.width; ++x) {
      if (trans != -1 && frame.GetPixelIndex(x, frame_y) == static_cast<BYTE>(trans)) continue;
      screen_.SetPixelColor(area.left + x, screen_y, frame.GetPixelColor(x, frame_y, false), false);
      screen_.AlphaSet(area.left + x, screen_y, FULLY_OPAQUE);
    }
  }
}
