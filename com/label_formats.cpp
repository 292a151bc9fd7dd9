/*
 * Maps output extensions to LabelFormat and back through one table, matching extensions without
 * regard to ASCII letter case.
 */
#include "com/label_formats.h"

#include <iterator>

namespace {

struct FormatName {
  const char* extension;
  LabelFormat format;
};

constexpr FormatName FORMATS[] = {
    {"png", LabelFormat::PNG}, {"gif", LabelFormat::GIF}, {"bmp", LabelFormat::BMP}, {"svg", LabelFormat::SVG},
    {"eps", LabelFormat::EPS}, {"pdf", LabelFormat::PDF}, {"zpl", LabelFormat::ZPL},
};

bool same_letters(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((text[i] | 0x20) != lower[i]) return false;
  return true;
}

}  // namespace

std::optional<LabelFormat> format_of_extension(std::string_view extension) {
  for (const FormatName& known : FORMATS)
    if (same_letters(extension, known.extension)) return known.format;
  return std::nullopt;
}

const char* extension_of(LabelFormat format) {
  for (const FormatName& known : FORMATS)
    if (known.format == format) return known.extension;
  // A format missing from the table falls back to "png".
  return "png";
}
