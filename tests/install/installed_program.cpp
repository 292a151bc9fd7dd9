// A program outside the tree: built against the installed headers and
// module only, it moves an image through a global memory block, a bitmap
// and a region, and makes a bitmap for the screen context and reads it back.
#include <cstdio>

#include <tresslin/gdi.h>
#include <tresslin/tximage.h>

int main() {
  TxImage image(4, 3, 8);
  image.SetGrayPalette();
  image.SetPixelIndex(1, 2, 200);

  HGLOBAL block = image.CopyToHandle();
  TxImage back;
  bool ok = block != nullptr && back.CreateFromHANDLE(block) && back.GetPixelIndex(1, 2) == 200;
  ok = GlobalFree(block) == nullptr && ok;

  HBITMAP bitmap = back.MakeBitmap();
  ok = bitmap != nullptr && DeleteObject(bitmap) == TRUE && ok;

  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ok = back.SelectionAddRect(RECT{0, 2, 2, 0}) && back.SelectionToHRGN(region) && ok;
  RECT box{};
  ok = GetRgnBox(region, &box) == SIMPLEREGION && box.right == 2 && ok;
  ok = DeleteObject(region) == TRUE && ok;

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP compatible = back.MakeBitmap(screen);
  HBITMAP previous = SelectObject(memory, compatible);
  // Row 2 counts from the bottom: the top row of the 3.
  ok = GetPixel(memory, 1, 0) == RGB(200, 200, 200) && GetPixel(memory, 0, 0) == RGB(0, 0, 0) && ok;
  SelectObject(memory, previous);
  ok = DeleteObject(compatible) == TRUE && DeleteDC(memory) == TRUE && ReleaseDC(nullptr, screen) == 1 && ok;

  ok = back.Dither(1) && back.GetBpp() == 1 && ok;

  std::puts(ok ? "installed headers work" : "installed headers FAILED");
  return ok ? 0 : 1;
}
