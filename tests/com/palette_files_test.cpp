// Encode2File writes PNG and BMP pictures of at most 256 colours as palette
// images of the fewest bits that hold their colours; pngcheck accepts the
// PNG, and Pillow and ImageMagick read back the renderer's pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/barcode_symbol.h"
#include "platform/gdi/gdi.h"
#include "com/workspace.h"
#include "tests/com/automation.h"
#include "tests/com/picture_files.h"
#include "tests/support/scratch_folder.h"

namespace {

using Rgb = std::vector<unsigned char>;

// Wraps a path or script in single quotes so the shell passes it as one word.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

// True only when std::system returns 0, so a missing tool and a failing command both read as
// false.
bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Asks the shell whether it can find the program; the results decide which outside checks run.
bool have(const char* program) { return run(std::string("command -v ") + program + " >/dev/null 2>&1"); }

bool have_pillow() { return run("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1"); }

// Red, green, blue of every pixel, top row first, as each tool reads it.
Rgb pillow_rgb(const std::string& path) {
  // Pillow converts to RGB and writes raw bytes to a side file next to the picture; a failed run
  // yields an empty vector, which never equals the renderer's pixels.
  const std::string out = path + ".pillow.rgb";
  const std::string program =
      "import sys\nfrom PIL import Image\nopen(sys.argv[2], \"wb\").write(Image.open(sys.argv[1]).convert(\"RGB\").tobytes())";
  if (!run("/usr/bin/python3 -c " + quoted(program) + " " + quoted(path) + " " + quoted(out))) return {};
  return file_bytes(out);
}

Rgb magick_rgb(const std::string& path) {
  const std::string out = path + ".magick.rgb";
  // ImageMagick writes the same raw layout: 8 bits per channel, three channels, no header.
  if (!run("/usr/bin/convert " + quoted(path) + " -depth 8 " + quoted("RGB:" + out) + " 2>/dev/null")) return {};
  return file_bytes(out);
}

// The renderer's bitmap of the last Encode2File, as the surface holds it.
Rgb bitmap_rgb(HBITMAP bitmap) {
  BITMAP description{};
  if (GetObjectA(bitmap, sizeof description, &description) == 0) return {};
  const int width = description.bmWidth;
  const int height = description.bmHeight;
  BITMAPINFO info{};
  // A negative height asks for rows top first, matching the tools' order, and 32 bits with BI_RGB
  // gives one RGBQUAD per pixel with no row padding.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<RGBQUAD> bits(static_cast<std::size_t>(width) * height);
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, bitmap, 0, height, bits.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  Rgb rgb;
  // RGBQUAD stores blue, green, red; the bytes are reordered to red, green, blue.
  for (const RGBQUAD& q : bits) rgb.insert(rgb.end(), {q.rgbRed, q.rgbGreen, q.rgbBlue});
  return rgb;
}

struct Case {
  const char* name;
  const char* data;
  OLE_COLOR fore;
  OLE_COLOR back;
  SHORT rotation;
  SHORT char_size;
  int bits;  // per pixel in both files
};

// Bits per pixel: two colours take 1; the rotated case adds white corners for three colours and
// expects 4; anti-aliased text brings grey shades and expects 8.
const Case cases[] = {
    {"two colours", "TRESSLIN-0123456789X", 0x000000, 0xFFFFFF, 0, 0, 1},
    {"three colours: turned, with white corners", "ABC", 0x00802010, 0x00E0F0FF, 30, 0, 4},
    {"anti-aliased text", "Text 42", 0x000000, 0xFFFFFF, 0, 14, 8},
};

TEST(PaletteFiles, PngAndBmpHoldTheRenderersPixelsAtTheFewestBits) {
  const ScratchFolder folder("tresslin-palette");
  ASSERT_FALSE(folder.path().empty());
  const bool pngcheck = have("pngcheck");
  const bool pillow = have_pillow();
  const bool magick = have("/usr/bin/convert");
  IEncodeService* service = new_encode_service();
  ASSERT_NE(service, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LONG result = 0;
    service->InitWorkspace(&result);
    service->put_Symbology(20);
    service->put_ForeColor(c.fore);
    service->put_BackColor(c.back);
    service->put_RotateAngle(c.rotation);
    service->put_CharSize(c.char_size);
    service->put_TextAlign(DT_CENTER | DT_VCENTER);
    service->put_CodedText(Bstr(std::string(c.data)).get());
    const std::string png = folder.file("picture.png");
    const std::string bmp = folder.file("picture.bmp");
    ASSERT_EQ(service->Encode2File(Bstr(png).get(), &result), S_OK);
    ASSERT_EQ(result, 1);
    ASSERT_EQ(service->Encode2File(Bstr(bmp).get(), &result), S_OK);
    ASSERT_EQ(result, 1);
    // Both files come from one renderer bitmap, read after the second Encode2File; both encodes
    // use the same settings, so it stands for both.
    const Rgb expected = bitmap_rgb(workspace.bitmap());
    ASSERT_FALSE(expected.empty());

    const std::vector<unsigned char> png_bytes = file_bytes(png);
    const std::vector<unsigned char> bmp_bytes = file_bytes(bmp);
    // PNG: 8 signature bytes, then IHDR length, type, 4-byte width and 4-byte height put bit depth
    // at 24 and colour type at 25. BMP: the 14-byte file header plus size, width, height and
    // planes of the info header put the 2-byte bit count at 28.
    ASSERT_GE(png_bytes.size(), 26u);
    ASSERT_GE(bmp_bytes.size(), 30u);
    EXPECT_EQ(png_bytes[24], c.bits) << "PNG bit depth";
    EXPECT_EQ(png_bytes[25], 3) << "PNG colour type: palette";
    EXPECT_EQ(little(bmp_bytes, 28, 2), static_cast<std::uint32_t>(c.bits)) << "BMP bits per pixel";
    if (pngcheck) {
      EXPECT_TRUE(run("pngcheck -q " + quoted(png) + " >/dev/null")) << "pngcheck";
    }
    for (const std::string& file : {png, bmp}) {
      if (pillow) {
        EXPECT_EQ(pillow_rgb(file), expected) << "Pillow, " << file;
      }
      if (magick) {
        EXPECT_EQ(magick_rgb(file), expected) << "ImageMagick, " << file;
      }
    }
    service->FreeWorkspace(&result);
  }
  service->Release();
  // The skip comes after the loop, so the checks of the tools that are present still run.
  if (!pngcheck || !pillow || !magick) GTEST_SKIP() << "pngcheck, Pillow or ImageMagick missing";
}

}  // namespace
