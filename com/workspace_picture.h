// The part of the Encode2File road that does not depend on where the picture
// goes: painting the Workspace's record and building the image a format is
// written from. Encode2File saves that image to a file; the C interface
// encodes it into memory.
#pragma once

#include "com/workspace.h"
#include "engine/barcode_symbol.h"
#include "image/tximage.h"
#include "render/drawing.h"

// Copies the setting texts into the record and encodes its data_text; false,
// with the message in the record's error_text, when the encoder fails. A
// refusal of the data names it as the face calls it (data_name: "CodedText",
// "data").
bool encode_workspace(Workspace& workspace, const char* data_name);

// Encodes the record as encode_workspace does and paints it; the bitmap is
// kept in the Workspace. Null, with the message in the record's error_text,
// when the encoder fails or nothing can be painted.
HBITMAP paint_workspace(Workspace& workspace, const char* data_name);

// Builds the image format is written from: the bitmap's pixels, with exactly
// their colours in a palette when there are at most 256 (PNG and BMP at the
// fewest bits, GIF at 8 bits, one image and not a mosaic), the record's
// resolution and, when asked, a transparent background. False with the
// message in the record's error_text.
bool picture_for_format(BarcodeSymbol& symbol, HBITMAP bitmap, DWORD format, TxImage& picture);

// The same image straight from the record's drawing, with no bitmap painted,
// for a drawing of two colours without text or rotation; false, picture
// untouched, for any other.
bool direct_picture_for_format(const BarcodeSymbol& symbol, const Drawing& drawing, DWORD format,
                               TxImage& picture);

// Puts the reason an image operation failed into error_text; returns false.
bool refuse_image(BarcodeSymbol& symbol, const TxImage& image);
