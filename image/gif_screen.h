// The logical screen of a GIF animation: frames are drawn onto it in order,
// and the disposal method of each says what becomes of its area before the
// next one is drawn (kept, cleared to the background, or restored to what it
// was). The screen stays an indexed image while every frame draws with its
// colours; a frame with other colours, or an area cleared where the screen
// has no transparent index, turns it into a 24-bit image with an alpha
// plane, so no frame changes the colours of another. Internal to the image
// library.
#pragma once

#include "image/tximage.h"

class __attribute__((visibility("hidden"))) GifScreen {
 public:
  GifScreen(DWORD width, DWORD height) : width_(width), height_(height) {}

  // Draws a frame with its top-left corner at (left, top) counted from the
  // screen's top-left. table_colors: the entries of the frame's colour
  // table; first_clear: the index the screen is cleared with before the
  // first frame. False when the screen cannot be made.
  bool Draw(const TxImage& frame, long left, long top, int table_colors, int disposal, BYTE first_clear);

  TxImage& Image() { return screen_; }
  // The screen's transparent index (the first frame's), -1 for none or
  // when the screen holds true colour.
  long TransIndex() const;

 private:
  struct Area {
    long left = 0;
    long top = 0;
    long width = 0;
    long height = 0;
  };

  bool Start(const TxImage& frame, BYTE first_clear);
  void DisposePrevious();
  void ClearArea(const Area& area);
  bool DrawsWithScreenColors(const TxImage& frame, int table_colors) const;
  void DrawIndices(const TxImage& frame, const Area& area);
  void DrawColors(const TxImage& frame, const Area& area);

  DWORD width_;
  DWORD height_;
  TxImage screen_;
  // The screen before a frame whose disposal restores it.
  TxImage saved_;
  LONG background_ = -1;
  int pending_disposal_ = 0;
  Area pending_area_;
};
