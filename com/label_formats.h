// The formats a label is written in, and the one rule that chooses a format
// from an output name's extension, for every face.
#pragma once

#include <optional>
#include <string_view>

// The image library's three formats, the vector formats drawn from the
// layout, and ZPL for thermal label printers. The numbers are those of the
// C interface's tresslin_format.
enum class LabelFormat { BMP = 1, GIF = 2, PNG = 3, SVG = 4, EPS = 5, PDF = 6, ZPL = 7 };

// The format an extension names ("png", "PDF", ...), in any case.
std::optional<LabelFormat> format_of_extension(std::string_view extension);

// "png", "gif", "bmp", "svg", "eps", "pdf" or "zpl".
const char* extension_of(LabelFormat format);
