// tresslin image info: the format, size, depth, frames, transparency and
// resolution of each picture file, as text or as one JSON object per file.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/image_actions.h"
#include "cli/json_text.h"
#include "cli/picture_file.h"

namespace {

// Only the index kind sets index to 0 or more, and only the color kind sets a non-empty color.
// print_json relies on these defaults to write null for the others.
struct Transparency {
  const char* kind;        // "none", "index", "color", "alpha" or "alpha-palette"
  long index = -1;         // the transparent palette entry of "index"
  std::string color = "";  // RRGGBB of "color"
};

// The tests run in this order: a valid alpha channel wins, then an indexed picture with alpha in
// its palette. Only after these is the single transparent entry or colour asked for, and a picture
// that is not transparent reports none.
Transparency transparency_of(const TxImage& image) {
  if (image.AlphaIsValid()) return {"alpha"};
  if (image.IsIndexed() && image.AlphaPaletteIsEnabled()) return {"alpha-palette"};
  if (!image.IsTransparent()) return {"none"};
  if (image.IsIndexed()) return {"index", image.GetTransIndex()};
  RGBQUAD colour = image.GetTransColor();
  char hex[7];
  // Six upper-case hex digits with red first, plus the terminating null: red 255, green 128 and
  // blue 0 give FF8000.
  std::snprintf(hex, sizeof hex, "%02X%02X%02X", colour.rgbRed, colour.rgbGreen, colour.rgbBlue);
  return {"color", -1, hex};
}

// Words for the text form, while JSON keeps the kind's keyword: "color" is written colour and
// "alpha-palette" alpha palette.
std::string transparency_text(const Transparency& transparency) {
  std::string kind = transparency.kind;
  if (kind == "index") return "index " + std::to_string(transparency.index);
  if (kind == "color") return "colour " + transparency.color;
  if (kind == "alpha-palette") return "alpha palette";
  return kind;
}

// A newline in front of every file but the first gives the blank line between files.
void print_text(const std::string& path, const TxImage& image, long frames, bool first) {
  std::printf(
      "%sfile: %s\nformat: %s\nwidth: %lu\nheight: %lu\nbits per pixel: %u\nframes: %ld\ntransparency: %s\n"
      "resolution: %ld x %ld dpi\n",
      first ? "" : "\n", path.c_str(), format_name(image.GetType()), static_cast<unsigned long>(image.GetWidth()),
      static_cast<unsigned long>(image.GetHeight()), image.GetBpp(), frames,
      transparency_text(transparency_of(image)).c_str(), image.GetXDPI(), image.GetYDPI());
}

void print_json(const std::string& path, const TxImage& image, long frames) {
  Transparency transparency = transparency_of(image);
  std::string index = transparency.index >= 0 ? std::to_string(transparency.index) : "null";
  std::string color = transparency.color.empty() ? "null" : json_string(transparency.color);
  std::printf(
      "{\"file\": %s, \"format\": \"%s\", \"width\": %lu, \"height\": %lu, \"bits_per_pixel\": %u, \"frames\": %ld, "
      "\"transparency\": \"%s\", \"transparent_index\": %s, \"transparent_color\": %s, \"x_dpi\": %ld, "
      "\"y_dpi\": %ld}\n",
      json_string(path).c_str(), format_name(image.GetType()), static_cast<unsigned long>(image.GetWidth()),
      static_cast<unsigned long>(image.GetHeight()), image.GetBpp(), frames, transparency.kind, index.c_str(),
      color.c_str(), image.GetXDPI(), image.GetYDPI());
}

}  // namespace

int run_image_info(const ParsedOptions& options) {
  // Any option other than --json belongs to convert. The first one found stops the whole run with
  // a usage error before any file is read.
  for (const TypedOption& typed : options.typed())
    if (typed.long_name != "json")
      return usage_error(IMAGE_COMMAND, typed.value.spelling + " belongs to 'image convert'");
  std::vector<std::string> files(options.operands().begin() + 1, options.operands().end());
  if (files.empty()) return usage_error(IMAGE_COMMAND, "the FILE to describe is missing");
  bool json = options.has("json");
  int status = 0;
  bool first = true;
  // A file that fails to load has its reason printed and sets the status returned by failure, but
  // the other files are still described. first stays true after a failure, so the first file that
  // is described gets no leading blank line.
  for (const std::string& path : files) {
    TxImage image;
    long frames = 0;
    if (std::string reason = load_picture(path, 0, image, frames); !reason.empty()) {
      status = failure(IMAGE_COMMAND, reason);
      continue;
    }
    if (json)
      print_json(path, image, frames);
    else
      print_text(path, image, frames, first);
    first = false;
  }
  return status;
}
