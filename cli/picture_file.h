// Reading a picture file for tresslin image: the format is detected from
// the bytes, whatever the name, and a file that cannot be read is explained
// in the words a person needs (missing, unreadable, not a picture, broken).
#pragma once

#include <string>

#include "image/tximage.h"

// Loads frame `frame` (from 0) of the BMP, GIF or PNG picture at path ("-"
// is standard input) into image, and the number of frames in the file into
// frames. Returns the reason it could not, beginning with the path, or
// empty when it could.
std::string load_picture(const std::string& path, long frame, TxImage& image, long& frames);

// "BMP", "GIF" or "PNG" for a format number; "unknown" for another.
const char* format_name(DWORD format);
