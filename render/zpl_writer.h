// Writing a label for thermal printers as a ZPL II format: ^XA, the label's
// width (^PW) and length (^LL) in dots, one ^GFA graphic field holding the
// picture's bits as hexadecimal compressed with ZPL's repeat codes, ^XZ.
//
// The compression, row by row: a hex digit may be preceded by a repeat count
// made of G-Y (1 to 19) and g-z (20 to 400 in steps of 20), added up; ","
// ends a row with 0 digits and "!" with F digits; ":" repeats the previous
// row whole.
#pragma once

#include <string>
#include <vector>

#include "render/mono_bitmap.h"

// The densities of ZPL printheads: 8, 12 and 24 dots per millimetre.
constexpr int ZPL_DOTS_PER_INCH[] = {203, 300, 600};
// ^PW takes 2 to 32,000 dots, ^LL 1 to 32,000.
constexpr long long MIN_ZPL_WIDTH = 2;
constexpr long long MAX_ZPL_DOTS = 32000;

struct ZplLabel {
  std::string text;
  std::string error;  // why there is no text
};

// The label of the bitmap's size, printed at dpi (one of ZPL_DOTS_PER_INCH);
// the bitmap's pixels are the printer's dots.
ZplLabel zpl_label(const MonoBitmap& bitmap, int dpi);

// The compressed hexadecimal data of a ^GFA field for the bitmap's rows.
std::string zpl_graphic_data(const MonoBitmap& bitmap);

struct ZplGraphicField {
  long long row_bytes = 0;
  long long rows = 0;
  std::vector<unsigned char> bits;  // rows of row_bytes, as the field draws them
  std::string error;                // why the field cannot be read
};

// Undoes a graphic field "^GFA,total,total,row bytes,data" (up to ^FS or the
// end of the text) back to its rows of bits. A field that is not ASCII
// hexadecimal, whose counts disagree or pass 12,500,000 bytes, or whose data
// runs past a row or ends before the last row is refused.
ZplGraphicField zpl_decode_graphic_field(const std::string& field);
