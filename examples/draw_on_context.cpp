// Images drawn on a device context, as a host that owns a drawing surface
// does: a memory context holding a DIB section, painted with a brush; a
// half-transparent badge drawn onto it with Draw, clipped to a rectangle; a
// checkerboard stretched onto it with Stretch; then the context's pixels are
// read back with GetDIBits and saved as a PNG file.
//
//   draw_on_context OUT.png
//
// The picture is 120 x 64 pixels on light grey paper. The badge is 40 x 40
// at (10, 12): blue at half opacity with a solid red middle of 20 x 20; the
// clip rectangle leaves out its 10 rightmost columns. The checkerboard is 4 x
// 2 squares, black at the top left, stretched to 48 x 24 at (64, 12).

#include <tresslin/gdi.h>
#include <tresslin/tximage.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int WIDTH = 120;
constexpr int HEIGHT = 64;

// A memory context with a 24-bit top-down DIB section selected into it;
// everything is deselected and released when it goes.
class Canvas {
 public:
  Canvas() : context_(CreateCompatibleDC(nullptr)) {
    info_.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info_.bmiHeader.biWidth = WIDTH;
    info_.bmiHeader.biHeight = -HEIGHT;  // negative: the first row is the top one
    info_.bmiHeader.biPlanes = 1;
    info_.bmiHeader.biBitCount = 24;
    info_.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    section_ = CreateDIBSection(context_, &info_, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (context_ != nullptr && section_ != nullptr) previous_ = SelectObject(context_, section_);
  }
  ~Canvas() {
    if (previous_ != nullptr) SelectObject(context_, previous_);
    if (section_ != nullptr) DeleteObject(section_);
    if (context_ != nullptr) DeleteDC(context_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool valid() const { return previous_ != nullptr; }
  HDC context() const { return context_; }

  void paint(COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    const RECT whole{0, 0, WIDTH, HEIGHT};
    FillRect(context_, &whole, brush);
    DeleteObject(brush);
  }

  // The context's pixels as a 24-bit image.
  bool read_into(TxImage& image) {
    const DWORD row_bytes = (WIDTH * 3 + 3) / 4 * 4;
    std::vector<BYTE> pixels(static_cast<size_t>(row_bytes) * HEIGHT);
    BITMAPINFO request = info_;
    if (GetDIBits(context_, section_, 0, HEIGHT, pixels.data(), &request, DIB_RGB_COLORS) != HEIGHT) return false;
    // The rows came top first; the image keeps its bottom row first.
    return image.CreateFromArray(pixels.data(), WIDTH, HEIGHT, 24, row_bytes, true);
  }

 private:
  HDC context_;
  BITMAPINFO info_{};
  HBITMAP section_ = nullptr;
  HBITMAP previous_ = nullptr;
};

// Blue at half opacity with a solid red middle.
TxImage badge() {
  TxImage image(40, 40, 24);
  image.AlphaCreate();
  for (long y = 0; y < 40; ++y) {
    for (long x = 0; x < 40; ++x) {
      const bool middle = x >= 10 && x < 30 && y >= 10 && y < 30;
      image.SetPixelColor(x, y, middle ? RGB(200, 0, 0) : RGB(0, 0, 200));
      image.AlphaSet(x, y, middle ? 255 : 128);
    }
  }
  return image;
}

// 4 x 2 squares, black at the top left. Image rows count from the bottom.
TxImage checkerboard() {
  TxImage image(4, 2, 24);
  for (long y = 0; y < 2; ++y)
    for (long x = 0; x < 4; ++x) image.SetPixelColor(x, y, (x + y) % 2 == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0));
  return image;
}

bool draw(Canvas& canvas) {
  canvas.paint(RGB(240, 240, 240));
  RECT clip{10, 12, 40, 52};
  TxImage shown = badge();
  TxImage squares = checkerboard();
  return shown.Draw(canvas.context(), 10, 12, -1, -1, &clip) == 1 &&
         squares.Stretch(canvas.context(), 64, 12, 48, 24) == 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: draw_on_context OUT.png\n");
    return 2;
  }
  Canvas canvas;
  if (!canvas.valid()) {
    std::fprintf(stderr, "the memory context cannot be made\n");
    return 1;
  }
  TxImage picture;
  if (!draw(canvas) || !canvas.read_into(picture)) {
    std::fprintf(stderr, "drawing on the context failed\n");
    return 1;
  }
  if (!picture.Save(argv[1], FORMAT_PNG)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], picture.GetLastError());
    return 1;
  }
  return 0;
}
