// The drawing surface: the public calls of <tresslin/gdi.h> and what the
// image library and the tests reach besides them.
#pragma once

#include <tresslin/gdi.h>

// The pixels of a device-dependent true-colour bitmap as the surface keeps
// them, without a copy: four bytes a pixel (blue, green, red, 0), row
// dib_row counted as GetDIBits counts for a positive height (0 is the
// bottom row). Null for any other bitmap or a row out of range. Valid until
// the bitmap is drawn on or deleted.
const BYTE* ScreenBitmapRow(HBITMAP bitmap, UINT dib_row);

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
