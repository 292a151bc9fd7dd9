// The image library on its own: makes a picture, draws into it, and saves it
// in every format the library writes. Each step is one function, so that
// further operations (loading, resizing, ...) slot in as steps of their own.
//
//   image_drawing OUT-PREFIX      (writes OUT-PREFIX.png, .gif and .bmp)

#include <tresslin/gif_encoder.h>
#include <tresslin/tximage.h>

#include <cstdio>
#include <string>

namespace {

constexpr DWORD WIDTH = 64;
constexpr DWORD HEIGHT = 48;

bool create(TxImage& image) { return image.Create(WIDTH, HEIGHT, 24, FORMAT_PNG) != nullptr; }

// A white field with a red frame and two blue diagonals; y counts upwards
// from the bottom row.
void draw(TxImage& image) {
  image.Clear(0xFF);
  const COLORREF red = RGB(200, 0, 0);
  const COLORREF blue = RGB(0, 0, 200);
  int right = static_cast<int>(WIDTH) - 1;
  int top = static_cast<int>(HEIGHT) - 1;
  image.DrawLine(0, right, 0, 0, red);
  image.DrawLine(0, right, top, top, red);
  image.DrawLine(0, 0, 0, top, red);
  image.DrawLine(right, right, 0, top, red);
  image.DrawLine(0, right, 0, top, blue);
  image.DrawLine(0, right, top, 0, blue);
}

bool save_all(TxImage& image, const std::string& prefix) {
  struct Output {
    const char* extension;
    DWORD format;
  };
  for (Output output : {Output{".png", FORMAT_PNG}, Output{".gif", FORMAT_GIF}, Output{".bmp", FORMAT_BMP}}) {
    std::string name = prefix + output.extension;
    if (!image.Save(name.c_str(), output.format)) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), image.GetLastError());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: image_drawing OUT-PREFIX\n");
    return 2;
  }
  TxImage image;
  if (!create(image)) {
    std::fprintf(stderr, "%s\n", image.GetLastError());
    return 1;
  }
  draw(image);
  std::printf("%s, %lux%lu pixels\n", image.GetVersion(), static_cast<unsigned long>(image.GetWidth()),
              static_cast<unsigned long>(image.GetHeight()));
  return save_all(image, argv[1]) ? 0 : 1;
}
