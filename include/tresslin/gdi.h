// The drawing surface: device contexts, bitmaps (device-dependent ones and
// DIB sections), fonts and text, regions, clipping, blits and DIB transfers,
// and icons, with the calls and results of the platform's graphics interface.
//
// Every handle is checked: a null, released or wrong-kind handle makes the
// call fail with the platform's failure value (0, null, -1 or CLR_INVALID)
// and changes nothing. An object selected into a context cannot be deleted
// (DeleteObject returns FALSE); stock objects ignore deletion. The screen
// context is true colour, 32 bits per pixel, and so are the bitmaps made
// compatible with it. All calls may be made from any thread.
#pragma once

#include <tresslin/export.h>
#include <tresslin/gdi_types.h>
// Movable memory blocks, which carry packed DIBs between programs.
#include <tresslin/global_memory.h>

// Contexts. GetDC accepts only the null window (the screen).
TRESSLIN_API HDC GetDC(HWND window);
TRESSLIN_API int ReleaseDC(HWND window, HDC screen_context);
// A memory context compatible with context, or with the screen when it is
// null. It starts with the stock 1 x 1 monochrome bitmap, which takes no
// drawing, and the stock font selected.
TRESSLIN_API HDC CreateCompatibleDC(HDC context);
TRESSLIN_API BOOL DeleteDC(HDC memory_context);

// Bitmaps come in two formats: true colour (32 bits per pixel) and
// monochrome (1 bit per pixel, black and white). Each call gives null when a
// side is 0 or below or the pixels would pass 2 GiB.
//
// A bitmap in the context's format, all pixels black: true colour for the
// screen; for a memory context the format of the bitmap selected into it,
// so a context that still holds its stock bitmap makes monochrome ones.
TRESSLIN_API HBITMAP CreateCompatibleBitmap(HDC context, int width, int height);
// A bitmap of planes 1 and bits_per_pixel 1 (monochrome) or 32 (true
// colour); null for any other format. bits, when not null, holds the rows
// top down, each padded to 2 bytes: 1 bit per pixel (1 white, the leftmost
// pixel in the highest bit), or blue, green, red and an unused byte per
// pixel. Without bits the pixels are black.
TRESSLIN_API HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits);
// CreateBitmap with the description's size, planes, depth and bits; null
// when bits are given and bmWidthBytes is not the row size above.
TRESSLIN_API HBITMAP CreateBitmapIndirect(const BITMAP* description);
TRESSLIN_API HFONT CreateFontIndirectA(const LOGFONTA* font);
// A brush of one colour (its high byte ignored), for FillRect.
TRESSLIN_API HBRUSH CreateSolidBrush(COLORREF color);

// DIB sections: bitmaps in a device-independent format (BI_RGB at 1, 4, 8,
// 24 or 32 bits per pixel; 40-, 108- or 124-byte header; rows padded to 4
// bytes, bottom up for a positive biHeight) whose pixel bytes the caller
// reads and writes through *bits. The colour table of 1, 4 and 8 bits
// follows the header (biClrUsed entries, all 2^bits when 0 or more).
// context may be null; usage must be DIB_RGB_COLORS and section null (file
// mappings are not offered). Null, and *bits null, on failure. The bytes
// live until the bitmap is deleted.
TRESSLIN_API HBITMAP CreateDIBSection(HDC context, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                      DWORD offset);
// A device-dependent bitmap in the context's format (as
// CreateCompatibleBitmap) of header's size; with init CBM_INIT its pixels
// are taken from bits, laid out as info describes (the formats of
// CreateDIBSection, the same size as header), else they are black.
TRESSLIN_API HBITMAP CreateDIBitmap(HDC context, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                                    const BITMAPINFO* info, UINT usage);

// Regions: sets of whole pixels, kept as bands of rectangles. A rectangle
// takes the pixels from left to right - 1 and top to bottom - 1.
TRESSLIN_API HRGN CreateRectRgn(int left, int top, int right, int bottom);
TRESSLIN_API HRGN CreateRectRgnIndirect(const RECT* rect);
// Sets destination to first combined with second by mode (RGN_COPY takes
// first alone; second may then be null). destination may be first or
// second. Returns the region's shape, RGN_ERROR on failure.
TRESSLIN_API int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode);
// The smallest rectangle around the region (all 0 when it is empty) and
// its shape; RGN_ERROR on failure.
TRESSLIN_API int GetRgnBox(HRGN region, RECT* box);
TRESSLIN_API BOOL PtInRegion(HRGN region, int x, int y);

// Clipping. Drawing through the blits and DIB transfers below reaches the
// pixels of the context's bitmap inside its clip region; a context without
// one is clipped to its bitmap's edges. (Pixel, flood-fill and text calls
// are cut at the bitmap's edges only.) A context without a bitmap to draw
// into, the screen among them, shows nothing.
//
// The smallest rectangle around what the context shows (all 0 when it
// shows nothing) and that area's shape; RGN_ERROR on failure.
TRESSLIN_API int GetClipBox(HDC context, RECT* box);
// Sets the clip region to the current one (the bitmap's rectangle when there
// is none) combined with region by mode; RGN_COPY takes a copy of region,
// and with a null region removes the clip region. The context keeps its own
// copy: the caller still owns and deletes region. Returns the new region's
// shape, RGN_ERROR (nothing changed) on failure.
TRESSLIN_API int ExtSelectClipRgn(HDC context, HRGN region, int mode);
TRESSLIN_API int SelectClipRgn(HDC context, HRGN region);
// Whether any pixel of the rectangle (corners in any order) is shown.
TRESSLIN_API BOOL RectVisible(HDC context, const RECT* rect);

// Blits. Each paints a box of the target context's bitmap, inside its clip
// region, from a box of source pixels through a raster operation: bits 16
// to 23 of raster_op choose, bit by bit, the result for each combination of
// pattern (the context's brush colour), source and destination bits. A box
// of a different size is stretched or shrunk by repeating or dropping rows
// and columns (target pixel i of n shows source pixel i × m / n of m),
// whatever the stretch mode; a negative width covers the columns x + width
// to x - 1 and mirrors the picture, as a negative height does the rows.
// Target pixels whose source pixel lies outside the source are not painted.
// Colours meet as the platform's do: a colour source on a monochrome target
// gives white where it equals the source context's background colour and
// black elsewhere; a monochrome source on a colour target gives the
// target context's text colour for black and its background colour for
// white. Indexed targets take the nearest colour of their table.
//
// Between two contexts (they may share one bitmap, and the boxes overlap):
// FALSE for a bad target, or a bad source when the operation reads one.
TRESSLIN_API BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                         DWORD raster_op);
TRESSLIN_API BOOL StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                             int source_width, int source_height, DWORD raster_op);
// From rows in the caller's memory laid out as info describes (the formats
// of CreateDIBSection; usage DIB_RGB_COLORS). The source box counts rows
// from the DIB's first stored row: from the bottom for a bottom-up DIB. A
// DIB drawn onto a monochrome target takes the nearer of black and white.
// Returns the DIB's height, 0 on failure.
TRESSLIN_API int StretchDIBits(HDC context, int x, int y, int width, int height, int source_x, int source_y,
                  int source_width, int source_height, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD raster_op);
// Copies width x height pixels unscaled, with SRCCOPY; (source_x, source_y)
// is the source box's lower-left corner in a bottom-up DIB (upper-left in a
// top-down one). bits holds rows DIB rows from first_row on (counted as
// stored: from the bottom for a bottom-up DIB); source pixels outside them
// are not painted. Returns the number of rows given, 0 on failure.
TRESSLIN_API int SetDIBitsToDevice(HDC context, int x, int y, DWORD width, DWORD height, int source_x, int source_y,
                                   UINT first_row, UINT rows, const void* bits, const BITMAPINFO* info, UINT usage);
// Sets how StretchBlt and StretchDIBits treat dropped pixels: BLACKONWHITE,
// WHITEONBLACK, COLORONCOLOR or HALFTONE. Every mode drops them (as
// COLORONCOLOR does). Returns the earlier mode, 0 on failure.
TRESSLIN_API int SetStretchBltMode(HDC context, int mode);

// Icons keep copies of the bitmaps they are made from: the caller keeps
// and releases its own. GetIconInfo hands out new copies, which the caller
// releases with DeleteObject; an icon is released with DestroyIcon only.
// A colour icon needs a mask of the colour bitmap's size, a monochrome one
// (hbmColor null) a mask of even height.
TRESSLIN_API HICON CreateIconIndirect(const ICONINFO* info);
TRESSLIN_API BOOL GetIconInfo(HICON icon, ICONINFO* info);
TRESSLIN_API BOOL DestroyIcon(HICON icon);

// Selects a bitmap (memory contexts only; a bitmap is selected into one
// context at a time) or a font and returns the object it replaces.
TRESSLIN_API HGDIOBJ SelectObject(HDC context, HGDIOBJ object);
TRESSLIN_API HGDIOBJ GetCurrentObject(HDC context, UINT kind);
// SYSTEM_FONT (the font contexts start with) and DEFAULT_GUI_FONT; null for
// any other kind.
TRESSLIN_API HGDIOBJ GetStockObject(int kind);
// Bytes copied into buffer (LOGFONTA for fonts, up to size bytes; BITMAP for
// bitmaps, which needs the whole structure; bmBits is a DIB section's bytes,
// null for other bitmaps), or the size needed when buffer is null; 0 on
// failure and for other objects.
TRESSLIN_API int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
// Releases a bitmap, a font, a region or a memory context.
TRESSLIN_API BOOL DeleteObject(HGDIOBJ object);

// Typed forms, as the platform's handles convert to HGDIOBJ implicitly.
inline HGDIOBJ as_object(HBITMAP bitmap) { return reinterpret_cast<HGDIOBJ>(bitmap); }
inline HGDIOBJ as_object(HFONT font) { return reinterpret_cast<HGDIOBJ>(font); }
inline HGDIOBJ as_object(HRGN region) { return reinterpret_cast<HGDIOBJ>(region); }
inline HGDIOBJ as_object(HBRUSH brush) { return reinterpret_cast<HGDIOBJ>(brush); }
inline HBITMAP SelectObject(HDC context, HBITMAP bitmap) {
  return reinterpret_cast<HBITMAP>(SelectObject(context, as_object(bitmap)));
}
inline HFONT SelectObject(HDC context, HFONT font) {
  return reinterpret_cast<HFONT>(SelectObject(context, as_object(font)));
}
inline int GetObjectA(HBITMAP bitmap, int size, LPVOID buffer) {
  return GetObjectA(as_object(bitmap), size, buffer);
}
inline int GetObjectA(HFONT font, int size, LPVOID buffer) {
  return GetObjectA(as_object(font), size, buffer);
}
inline BOOL DeleteObject(HBITMAP bitmap) { return DeleteObject(as_object(bitmap)); }
inline BOOL DeleteObject(HFONT font) { return DeleteObject(as_object(font)); }
inline BOOL DeleteObject(HRGN region) { return DeleteObject(as_object(region)); }
inline BOOL DeleteObject(HBRUSH brush) { return DeleteObject(as_object(brush)); }

// Pixels. SetPixel returns the colour set (on a monochrome bitmap the
// nearer of black and white), or -1 for a point outside the selected
// bitmap; GetPixel returns CLR_INVALID there.
TRESSLIN_API COLORREF SetPixel(HDC context, int x, int y, COLORREF color);
TRESSLIN_API COLORREF GetPixel(HDC context, int x, int y);
// Fills the area around (x, y) that is bounded by pixels of boundary_color
// with the context's brush (the stock white brush); on a monochrome bitmap
// both colours are taken as the nearer of black and white. FALSE when the
// point is outside the bitmap or has the boundary colour.
TRESSLIN_API BOOL FloodFill(HDC context, int x, int y, COLORREF boundary_color);
// Fills the rectangle (left and top inside, right and bottom outside), cut
// at the bitmap's edges, with the brush's colour (on a monochrome bitmap the
// nearer of black and white), a row of memory at a time. FALSE for a bad
// context, rectangle or brush; an empty rectangle changes nothing.
TRESSLIN_API int FillRect(HDC context, const RECT* rect, HBRUSH brush);

// Text. Bytes map to characters through the code page of the font's
// character set (238: Windows-1250, every other: Windows-1252).
// SetBkMode, SetTextColor and SetBkColor return the earlier value (0,
// CLR_INVALID on failure). The background colour fills behind text in
// OPAQUE mode and takes part in the blits.
TRESSLIN_API int SetBkMode(HDC context, int mode);
TRESSLIN_API COLORREF SetTextColor(HDC context, COLORREF color);
TRESSLIN_API COLORREF SetBkColor(HDC context, COLORREF color);
TRESSLIN_API BOOL GetTextExtentPoint32A(HDC context, LPCSTR text, int length, SIZE* size);
// The measures of the context's font; FALSE for a bad context or a font
// without a face.
TRESSLIN_API BOOL GetTextMetricsA(HDC context, TEXTMETRICA* metrics);
// Draws text placed in rect by DT_LEFT, DT_CENTER or DT_RIGHT, cut off at
// the rectangle (unless DT_NOCLIP) and at the bitmap's edges. With
// DT_SINGLELINE it is one line placed by DT_TOP, DT_VCENTER or DT_BOTTOM;
// otherwise lines end at CR LF, CR or LF and stand one under the other from
// rect->top. With DT_CALCRECT nothing is drawn: rect's right and bottom are
// set to fit the text (its widest line, its lines' height). Ampersands are
// drawn as they are, with or without DT_NOPREFIX. length -1 takes the text
// up to its zero byte. Returns the text's height (for a single line with
// DT_VCENTER or DT_BOTTOM the offset from rect->top to the text's bottom),
// 0 on failure.
TRESSLIN_API int DrawTextA(HDC context, LPCSTR text, int length, RECT* rect, UINT format);

// GetDIBits: copies up to lines rows of bitmap, from DIB row first on (row 0
// is the bottom row for a positive biHeight, the top row for a negative one),
// into bits in the format of info->bmiHeader: BI_RGB at 1, 4, 8, 24 or 32
// bits per pixel, biWidth and |biHeight| equal to the bitmap's size, rows
// padded to 4 bytes. For 1, 4 and 8 bits it fills info->bmiColors with the
// 2, 16 or 256 colours of the table it maps every pixel to (nearest colour;
// the 2 colours are black and white, so a monochrome bitmap keeps its bits).
// A DIB section asked for its own depth of 1, 4 or 8 bits gives its own
// colour table and indices instead. Returns the number of rows copied, 0 on
// failure.
TRESSLIN_API int GetDIBits(HDC context, HBITMAP bitmap, UINT first, UINT lines, LPVOID bits, BITMAPINFO* info,
                           UINT usage);
