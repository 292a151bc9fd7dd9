// The drawing surface: the public calls of <tresslin/gdi.h> and what the
// image library and the tests reach besides them.
#pragma once

#include <tresslin/gdi.h>

#include <vector>

// The pixels of a device-dependent true-colour bitmap as the surface keeps
// them, without a copy: four bytes a pixel (blue, green, red, 0), one
// pointer a row, the rows in the order GetDIBits gives them for a positive
// height (the bottom row first). Found under one lock, so that threads
// reading bitmaps of their own do not take turns row by row. Empty for any
// other bitmap. Valid until the bitmap is drawn on or deleted.
std::vector<const BYTE*> ScreenBitmapRows(HBITMAP bitmap);

// For tests and diagnostics: objects made and not yet released (contexts,
// bitmaps, fonts, regions, icons; stock objects not counted), and whether
// text has been measured or drawn in this process, which starts the font
// machinery.
int live_gdi_objects();
// The most objects the process may hold at once, as the platform's
// per-process quota: making one more fails. Practically unlimited unless
// lowered; a negative quota restores that.
void set_gdi_object_quota(int quota);
bool font_engine_started();
