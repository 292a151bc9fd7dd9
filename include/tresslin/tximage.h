// TxImage: the picture type of the image library. A packed device-independent
// bitmap (40-byte header, palette, bottom-up rows padded to 4 bytes) in one heap
// block, an info record, and optional one-byte-per-pixel alpha and selection
// planes. Pixel coordinates count x from the left and y from the bottom row.
#pragma once

#include <cstdio>

#include <tresslin/export.h>
#include <tresslin/gdi_types.h>
#include <tresslin/txfile.h>
#include <tresslin/win_types.h>

// Image format numbers.
enum ImageFormat : DWORD {
  FORMAT_UNKNOWN = 0,  // decoding: detect; encoding: refused
  FORMAT_BMP = 1,
  FORMAT_GIF = 2,
  FORMAT_PNG = 3,
  // Vector formats: written from the barcode drawing, not from pixels, so
  // the image codecs refuse them.
  FORMAT_SVG = 4,
  FORMAT_EPS = 5,
};

// Create refuses images whose width × height × bpp / 256 exceeds this.
constexpr unsigned long long TXIMAGE_MAX_MEMORY = 256000000;

// Geometry of the area averaging: float points and rectangles
class TRESSLIN_API TxPoint2 {
 public:
  TxPoint2();
  TxPoint2(float x, float y);
  TxPoint2(const TxPoint2& p);
  TxPoint2& operator=(const TxPoint2& p);
  float Distance(TxPoint2 p) const;
  float Distance(float x, float y) const;

  float x;
  float y;
};

class TRESSLIN_API TxRect2 {
 public:
  TxRect2();
  TxRect2(float x1, float y1, float x2, float y2);
  TxRect2(const TxRect2& r);
  TxRect2& operator=(const TxRect2& r);
  float Width() const;
  float Height() const;
  float Surface() const;
  TxPoint2 Center() const;
  // The intersection, or the all-zero rectangle when it is empty.
  TxRect2 CrossSection(const TxRect2& r) const;

  TxPoint2 MinCorner;  // smaller x and y
  TxPoint2 MaxCorner;
};
// End of geometry of the area averaging

class TRESSLIN_API TxImage {
 public:
  // The info record; copied as one unit (pointers included) by CopyInfo,
  // Copy, Ghost and Transfer.
  struct ImageInfo {
    DWORD EffWidth;        // bytes per pixel row
    BYTE* Bits;            // first pixel row inside DibBlock
    TxImage* GhostOf;      // the image this one is a ghost of
    DWORD Type;            // ImageFormat number
    char LastError[256];   // text of the last failure
    LONG Progress;         // progress counter of long operations
    LONG Escape;           // non-zero stops a long operation; -1 asks a decoder for the size only
    LONG TransIndex;       // transparent palette index, -1 for none
    RGBQUAD TransColor;    // transparent colour of true-colour images
    BYTE JpegQuality;      // stored only
    BYTE JpegScale;        // stored only
    LONG Frame;            // frame to decode or being decoded
    LONG NumFrames;        // frames a decoder found
    DWORD FrameDelay;
    LONG XDPI;
    LONG YDPI;
    RECT SelectionBox;
    BYTE AlphaMax;             // global alpha scale
    bool AlphaPaletteEnabled;  // palette reserved bytes act as alpha
    bool Enabled;              // the image may be drawn
    LONG XOffset;
    LONG YOffset;
    DWORD CodecOption[4];  // one option word per ImageFormat number
    RGBQUAD LastColor;     // nearest-colour cache: the colour looked up ...
    BYTE LastColorIndex;   // ... the index found ...
    bool LastColorValid;   // ... and whether the cache holds a result
    DWORD Flags;           // caller flags, stored only
  };

  // Red, green, blue, in that order.
  struct rgb_color {
    BYTE r;
    BYTE g;
    BYTE b;
  };

  // Construction and destruction.
  explicit TxImage(DWORD format = FORMAT_UNKNOWN);
  TxImage(DWORD width, DWORD height, DWORD bpp, DWORD format = FORMAT_UNKNOWN);
  TxImage(const TxImage& src, bool with_pixels = true, bool with_selection = true,
          bool with_alpha = true);
  TxImage& operator=(const TxImage& src);
  virtual ~TxImage();

  // Core operations.
  void* Create(DWORD width, DWORD height, DWORD bpp, DWORD format = FORMAT_UNKNOWN);
  bool Destroy();
  void Copy(const TxImage& src, bool with_pixels = true, bool with_selection = true,
            bool with_alpha = true);
  bool Transfer(TxImage& from);
  void Clear(BYTE value = 0);
  BYTE* GetBits(DWORD row = 0) const;
  long GetSize() const;
  bool IsInside(long x, long y) const;
  bool IsValid() const;
  const char* GetVersion() const;
  float GetVersionNumber() const;
  const char* GetLastError() const;

  // Accessors.
  void* GetDIB() const;
  DWORD GetWidth() const;
  DWORD GetHeight() const;
  DWORD GetEffWidth() const;
  WORD GetBpp() const;
  DWORD GetNumColors() const;
  DWORD GetPaletteSize() const;
  DWORD GetClrImportant() const;
  void SetClrImportant(DWORD colours);
  DWORD GetType() const;
  bool IsIndexed() const;
  BYTE GetColorType() const;
  long GetTransIndex() const;
  void SetTransIndex(long index);
  bool IsTransparent() const;
  RGBQUAD GetTransColor() const;
  void SetTransColor(RGBQUAD colour);
  long GetXDPI() const;
  long GetYDPI() const;
  void SetXDPI(long dpi);
  void SetYDPI(long dpi);
  DWORD GetFlags() const;
  void SetFlags(DWORD flags, bool keep_reserved = true);
  DWORD GetCodecOption(DWORD format = FORMAT_UNKNOWN) const;
  bool SetCodecOption(DWORD opt, DWORD format = FORMAT_UNKNOWN);
  BYTE GetJpegQuality() const;
  void SetJpegQuality(BYTE quality);
  BYTE GetJpegScale() const;
  void SetJpegScale(BYTE scale);
  DWORD GetFrameDelay() const;
  void SetFrameDelay(DWORD delay);
  long GetFrame() const;
  void SetFrame(long frame);
  long GetNumFrames() const;
  void GetOffset(long* x, long* y) const;
  void SetOffset(long x, long y);
  long GetProgress() const;
  void SetProgress(long progress);
  long GetEscape() const;
  void SetEscape(long escape);
  bool IsEnabled() const;
  void Enable(bool enable = true);

  // Pixel access.
  BYTE GetPixelIndex(long x, long y) const;
  RGBQUAD GetPixelColor(long x, long y, bool get_alpha = true) const;
  BYTE GetPixelGray(long x, long y) const;
  void SetPixelIndex(long x, long y, BYTE i);
  void SetPixelColor(long x, long y, RGBQUAD c, bool set_alpha = false);
  void SetPixelColor(long x, long y, COLORREF cr);
  void BlendPixelColor(long x, long y, RGBQUAD c, float blend, bool set_alpha = false);
  bool IsTransparent(long x, long y) const;
  void DrawLine(int x1, int x2, int y1, int y2, RGBQUAD color, bool set_alpha = false);
  void DrawLine(int x1, int x2, int y1, int y2, COLORREF cr);
  static RGBQUAD RGBtoRGBQUAD(COLORREF cr);
  static COLORREF RGBQUADtoRGB(RGBQUAD c);

  // Palette.
  RGBQUAD* GetPalette() const;
  RGBQUAD GetPaletteColor(BYTE idx) const;
  bool GetPaletteColor(BYTE i, BYTE* r, BYTE* g, BYTE* b) const;
  void SetPaletteColor(BYTE idx, BYTE r, BYTE g, BYTE b, BYTE alpha = 0);
  void SetPaletteColor(BYTE idx, RGBQUAD c);
  void SetPaletteColor(BYTE idx, COLORREF cr);
  void SetPalette(const RGBQUAD* entries, DWORD count = 256);
  void SetPalette(const rgb_color* rgb, DWORD count = 256);
  void SetPalette(DWORD n, const BYTE* r, const BYTE* g = nullptr, const BYTE* b = nullptr);
  void SetGrayPalette();
  void SetStdPalette();
  void BlendPalette(COLORREF cr, long percent);
  bool IsGrayScale() const;
  bool IsSamePalette(const TxImage& img, bool compare_alpha = true) const;
  void SwapIndex(BYTE idx1, BYTE idx2);
  BYTE GetNearestIndex(RGBQUAD c);

  // Alpha plane and alpha palette.
  void AlphaCreate();
  void AlphaDelete();
  bool AlphaIsValid() const;
  void AlphaClear();
  void AlphaSet(BYTE level);
  void AlphaSet(long x, long y, BYTE level);
  BYTE AlphaGet(long x, long y) const;
  BYTE* AlphaGetPointer(long x = 0, long y = 0) const;
  void AlphaInvert();
  bool AlphaCopy(const TxImage& from);
  bool AlphaSet(const TxImage& from);
  bool AlphaFlip();
  bool AlphaMirror();
  bool AlphaSplit(TxImage* dest) const;
  bool AlphaPaletteSplit(TxImage* dest) const;
  void AlphaStrip();
  BYTE AlphaGetMax() const;
  void AlphaSetMax(BYTE alpha_max);
  void AlphaPaletteEnable(bool enable = true);
  bool AlphaPaletteIsEnabled() const;
  void AlphaPaletteClear();
  bool AlphaPaletteIsValid() const;

  // Building from caller data.
  bool CreateFromArray(const BYTE* pixels, DWORD width, DWORD height, DWORD bits_per_pixel,
                       DWORD row_bytes, bool flip);
  bool CreateFromMatrix(const BYTE* const* rows, DWORD width, DWORD height,
                        DWORD bits_per_pixel, DWORD row_bytes, bool flip);

  // Saving, import and codecs
  bool Save(const char* filename, DWORD format);
  bool Encode(FILE* file, DWORD format);
  bool Encode(TxFile* stream, DWORD format);
  bool Encode(BYTE*& buffer, long& size, DWORD format);
  bool Encode(FILE* file, TxImage** images, int count, DWORD format);
  bool Encode(TxFile* stream, TxImage** images, int count, DWORD format);
  bool Encode2RGBA(TxFile* stream);
  bool Encode2RGBA(BYTE*& buffer, long& size);
  bool CreateFromHBITMAP(HBITMAP bitmap, HPALETTE palette = nullptr);
  void FreeMemory(void* block);
  friend class TxImageGIF;
  friend class TxPngCodec;
  // End of saving, import and codecs

  // Selection
  // (the selection plane: 0 not selected, 255 selected by the building
  // operations; without a plane every pixel counts as selected)
  bool SelectionCreate();
  bool SelectionDelete();
  bool SelectionClear();
  bool SelectionIsValid() const;
  void SelectionGetBox(RECT& r) const;
  bool SelectionIsInside(long x, long y) const;
  bool SelectionAddRect(RECT r);
  bool SelectionAddEllipse(RECT r);
  bool SelectionAddPolygon(POINT* points, long point_count);
  bool SelectionAddColor(RGBQUAD c);
  bool SelectionAddPixel(int x, int y);
  bool SelectionInvert();
  bool SelectionCopy(const TxImage& from);
  bool SelectionSplit(TxImage* dest) const;
  bool SelectionToHRGN(HRGN& region) const;
  // End of selection

  // Colour depth and tone
  bool GrayScale();
  bool Negative();
  bool IncreaseBpp(DWORD bits);
  bool DecreaseBpp(DWORD bits, bool diffusion, RGBQUAD* palette = nullptr, DWORD important = 0);
  bool Dither(long method = 0);
  // End of colour depth and tone

  // Handle and icon conversion
  // (what these return belongs to the caller: DeleteObject for the bitmap,
  // GlobalFree for the block)
  HBITMAP MakeBitmap(HDC dc = nullptr);
  HGLOBAL CopyToHandle() const;
  bool CreateFromHANDLE(HGLOBAL handle);
  bool CreateFromHICON(HICON icon);
  // End of handle and icon conversion

  // Drawing on device contexts
  // (the drawing members return 1 when done and 0 when refused; text is
  // drawn into this image's own pixels)
  // The text record of DrawStringEx; callers allocate it.
  struct tagTxTextInfo {
    char Text[4096];   // lines separated by CR LF; read up to its 4096 bytes
    LOGFONTA Font;
    COLORREF TextColor;
    LONG Align;        // 0 left, 1 centre, 2 right
    BYTE Opaque;       // draw a box behind the text
    COLORREF BoxColor;
    float BoxOpacity;  // weight of the old pixel under the box, 0 to 1
    BYTE Reserved;     // not read
    BYTE BoxRound;     // corner radius in percent of the line height, 0 to 50
  };
  // Composited with the transparent colour and alpha; a negative cx or cy
  // stands for the image's width or height.
  long Draw(HDC dc, long x = 0, long y = 0, long cx = -1, long cy = -1, RECT* clip = nullptr,
            bool smooth = false);
  long Draw(HDC dc, const RECT& rect, RECT* clip = nullptr, bool smooth = false);
  // Keyed through a monochrome mask of the transparent colour.
  long Draw2(HDC dc, long x = 0, long y = 0, long cx = -1, long cy = -1);
  long Draw2(HDC dc, const RECT& rect);
  // With the AND raster operation.
  long Draw3(HDC dc, long x = 0, long y = 0, long cx = -1, long cy = -1);
  long Draw3(HDC dc, const RECT& rect);
  long Stretch(HDC dc, long x, long y, long cx, long cy, DWORD raster_op = SRCCOPY);
  long Stretch(HDC dc, const RECT& rect, DWORD raster_op = SRCCOPY);
  long Tile(HDC dc, RECT* rc);
  // Text whose bottom edge is row y counted from the top.
  long DrawString(HDC dc, long x, long y, const char* text, RGBQUAD color, const char* font, long size = 0,
                  long weight = 400, BYTE italic = 0, BYTE underline = 0, bool set_alpha = false);
  long DrawStringEx(HDC dc, long x, long y, tagTxTextInfo* info, bool set_alpha = false);
  void InitTextInfo(tagTxTextInfo* txt);
  // End of drawing on device contexts

  // Interpolation and resampling
  enum InterpolationMethod {
    INTERP_NEAREST = 1,
    INTERP_BILINEAR = 2,  // also taken for any number outside 1 to 16
    INTERP_BSPLINE = 3,
    INTERP_BICUBIC = 4,
    INTERP_BICUBIC_GENERAL = 5,
    INTERP_LANCZOS = 6,
    INTERP_BOX = 7,
    INTERP_HERMITE = 8,
    INTERP_HAMMING = 9,
    INTERP_SINC = 10,
    INTERP_BLACKMAN = 11,
    INTERP_BESSEL = 12,
    INTERP_GAUSSIAN = 13,
    INTERP_QUADRATIC = 14,
    INTERP_MITCHELL = 15,
    INTERP_CATROM = 16,
  };
  // What a read outside the image gives.
  enum OverflowMethod {
    OVERFLOW_COLOR = 1,        // the replacement colour
    OVERFLOW_BACKGROUND = 2,   // the transparent colour, else the replacement
    OVERFLOW_TRANSPARENT = 3,  // the replacement with alpha 0, else the transparent colour
    OVERFLOW_WRAP = 4,         // coordinates modulo the size
    OVERFLOW_CLAMP = 5,        // coordinates clamped to the edges
    OVERFLOW_MIRROR = 6,       // coordinates reflected at the edges
  };
  static float KernelBox(float x);
  static float KernelLinear(float x);
  static float KernelBSpline(float x);
  static float KernelCubic(float x);
  static float KernelGeneralizedCubic(float x, float a);
  static float KernelLanczosSinc(float x, float r);
  static float KernelHermite(float x);
  static float KernelHamming(float x);
  static float KernelSinc(float x);
  static float KernelBlackman(float x);
  static float KernelBessel(float x);
  static float KernelGaussian(float x);
  static float KernelQuadratic(float x);
  static float KernelMitchell(float x);
  static float KernelCatrom(float x);
  static float KernelBessel_J1(float x);
  static float KernelBessel_P1(float x);
  static float KernelBessel_Q1(float x);
  static float KernelBessel_Order1(float x);
  void OverflowCoordinates(long& x, long& y, OverflowMethod overflow) const;
  void OverflowCoordinates(float& x, float& y, OverflowMethod overflow) const;
  RGBQUAD GetPixelColorWithOverflow(long x, long y, OverflowMethod overflow,
                                    RGBQUAD* replacement = nullptr) const;
  RGBQUAD GetPixelColorInterpolated(float x, float y, InterpolationMethod interpolation,
                                    OverflowMethod overflow, RGBQUAD* replacement = nullptr) const;
  RGBQUAD GetAreaColorInterpolated(float xc, float yc, float w, float h,
                                   InterpolationMethod interpolation, OverflowMethod overflow,
                                   RGBQUAD* replacement = nullptr) const;
  bool Resample(long new_width, long new_height, int mode = 1, TxImage* destination = nullptr);
  bool Resample2(long new_width, long new_height, InterpolationMethod interpolation,
                 OverflowMethod overflow, TxImage* destination = nullptr, bool no_averaging = false);
  bool QIShrink(long new_width, long new_height, TxImage* destination = nullptr);
  // End of interpolation and resampling

  // Geometric transforms
  bool Flip();
  bool Mirror();
  bool RotateLeft(TxImage* destination = nullptr);
  bool RotateRight(TxImage* destination = nullptr);
  bool Rotate180(TxImage* destination = nullptr);
  bool Rotate(float angle, TxImage* destination = nullptr);
  bool Rotate2(float angle, TxImage* destination, InterpolationMethod interpolation,
               OverflowMethod overflow, RGBQUAD* replacement = nullptr,
               bool exact_right_angles = true, bool keep_size = false);
  bool Crop(long left, long top, long right, long bottom, TxImage* destination = nullptr);
  bool Crop(const RECT& rect, TxImage* destination = nullptr);
  bool CropRotatedRectangle(long x, long y, long width, long height, float angle,
                            TxImage* destination = nullptr);
  bool Skew(float x_shear, float y_shear, long x_pivot = 0, long y_pivot = 0,
            bool interpolate = false);
  bool Expand(long left, long top, long right, long bottom, RGBQUAD canvas_color,
              TxImage* destination = nullptr);
  bool Expand(long new_width, long new_height, RGBQUAD canvas_color,
              TxImage* destination = nullptr);
  bool Thumbnail(long new_width, long new_height, RGBQUAD canvas_color,
                 TxImage* destination = nullptr);
  bool CircleTransform(int type, long max_radius = 0, float coefficient = 1.0f);
  // End of geometric transforms
  // Loading
  // (the constructors load as Load or Decode do and leave an empty image
  // with LastError set when that fails)
  TxImage(const char* filename, DWORD format);
  TxImage(FILE* file, DWORD format);
  TxImage(TxFile* stream, DWORD format);
  TxImage(BYTE* buffer, DWORD size, DWORD format);
  bool Load(const char* filename, DWORD format = FORMAT_UNKNOWN);
  bool Decode(FILE* file, DWORD format);
  bool Decode(TxFile* stream, DWORD format);
  bool Decode(BYTE* buffer, DWORD size, DWORD format);
  bool LoadResource(HRSRC resource, DWORD format, HMODULE module = nullptr);
  friend struct ImageCodecs;

 protected:
  // True when Create can make an image of this size and depth: the limits
  // are checked without allocating anything.
  static bool FitsLimits(DWORD width, DWORD height, DWORD bpp);
  // End of loading

 protected:
  void CopyInfo(const TxImage& src);
  void Ghost(TxImage* src);
  // True when encoding must not start (null stream or empty image), with
  // the reason in LastError.
  bool EncodeSafeCheck(TxFile* stream);
  // Widens 16- or 32-bit pixels at src into this 24-bit image's rows, each
  // channel taken from its mask.
  void Bitfield2RGB(BYTE* src, DWORD red_mask, DWORD green_mask, DWORD blue_mask, BYTE bpp);
  // Copies at most 255 characters of message into LastError; returns false,
  // so that a failing operation can end with `return Fail("...")`.
  bool Fail(const char* message);

  BYTE BlindGetPixelIndex(long x, long y) const;
  RGBQUAD BlindGetPixelColor(long x, long y) const;
  void* BlindGetPixelPointer(long x, long y) const;
  BYTE BlindAlphaGet(long x, long y) const;
  void RGBtoBGR(BYTE* buffer, int length) const;
  static int CompareColors(const void* a, const void* b);

  // Interpolation, resampling and transforms (helpers)
  void AddAveragingCont(const RGBQUAD& color, float surf, float& rr, float& gg, float& bb,
                        float& aa) const;
  // An empty image of size width × height taking this image's info record,
  // depth and palette, with an alpha plane when this image has one; false
  // (with the reason in LastError) when it cannot be built.
  bool CreateLike(TxImage& result, long width, long height, const char* caller);
  // Hands a finished result to destination, or into this image.
  bool TransferResult(TxImage& result, TxImage* destination);
  // The colour of a read outside the image for the colour-giving methods.
  RGBQUAD OutsideColor(OverflowMethod overflow, const RGBQUAD& replacement) const;
  RGBQUAD KernelColor(float x, float y, long xi, long yi, float (*kernel)(float), long radius,
                      OverflowMethod overflow, const RGBQUAD& replacement) const;
  RGBQUAD BilinearColor(float x, float y, long xi, long yi, OverflowMethod overflow,
                        const RGBQUAD& replacement) const;
  // Resample's B-spline and bilinear colours at a source position, and its
  // fixed-point area averaging of 24-bit reductions.
  RGBQUAD ResampleBSplineColor(float fx, float fy) const;
  RGBQUAD ResampleBilinearColor(float fx, float fy) const;
  void ResampleAreaFixed(TxImage& result, float x_scale, float y_scale);
  // A quarter turn counter-clockwise (left) or clockwise as seen on screen.
  bool QuarterTurn(TxImage* destination, bool left, const char* caller);
  // An empty image of the given size with this image's depth, palette and
  // transparency, and otherwise a new image's info record.
  bool NewCanvas(TxImage& result, long long width, long long height, const char* caller);
  // Copies count pixels of row from_y from column from_x into to's row to_y
  // from column to_x; to has this image's depth.
  void CopyRowSpan(TxImage& to, long from_x, long from_y, long to_x, long to_y, long count) const;
  // The pixels a distortion may change: the selection box clamped to the
  // image, or the whole image without a selection.
  RECT SelectionRegion() const;
  // Pixel (from_x, from_y), read as the accessors read outside, into (x, y) of to.
  void CopyPixelInto(TxImage& to, long x, long y, long from_x, long from_y) const;
  // End of interpolation, resampling and transforms (helpers)

  void* DibBlock;
  BITMAPINFOHEADER Header;
  ImageInfo Info;
  BYTE* SelectionPlane;
  BYTE* AlphaPlane;

 private:
  // Colour depth and tone: makes result an image of bits per pixel of this
  // size that carries this image's settings, selection and alpha plane;
  // false, with the reason in LastError, when it cannot be made.
  bool CreateConverted(TxImage& result, DWORD bits);

  void Startup(DWORD format);
  void InvalidateNearestColor();
  bool HasPaletteEntry(long index) const;
  void BlindSetPixelIndex(long x, long y, BYTE i);
  bool CopyPlane(BYTE*& plane, const BYTE* source);
  // Drawing on device contexts: where paint-box pixels take their colours,
  // and the two ways of painting the box through a scratch section.
  struct DrawSampling;
  bool DrawComposited(HDC dc, const RECT& box, const DrawSampling& sampling) const;
  bool DrawSampled(HDC dc, const RECT& box, const DrawSampling& sampling) const;
  // Sets the pixels that are lit in a scratch section's rows (blue above 0)
  // to color, the section's bottom-left pixel at (x, row).
  void PaintLitPixels(const BYTE* bits, long stride, long width, long height, long x, long row, RGBQUAD color,
                      bool set_alpha);
  void PaintTextBox(long x, long row, long width, long height, long radius, const tagTxTextInfo& info,
                    bool set_alpha);
  bool ImportRows(const BYTE* const* rows, const BYTE* pixels, DWORD width, DWORD height,
                  DWORD bits_per_pixel, DWORD row_bytes, bool flip);
};
