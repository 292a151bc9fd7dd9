// tresslin image: looks into BMP, GIF and PNG pictures (info) and converts
// them between the formats, with transforms on the way (convert), through
// the image library.
#include <string>

#include "cli/commands.h"
#include "cli/image_actions.h"
#include "cli/picture_steps.h"
#include "cli/shared_options.h"

namespace {

// The help prints this text before the option lines, which come from OPTIONS. The text therefore
// covers the actions and the order of the transforms rather than each option.
constexpr char DESCRIPTION[] =
    "image info prints, for each FILE, its format, width and height in pixels,\n"
    "bits per pixel, number of frames, transparency and resolution, one\n"
    "\"name: value\" line each and a blank line between files. The transparency\n"
    "is none, index N (a palette entry), colour RRGGBB, alpha (a channel) or\n"
    "alpha palette (alpha in the palette entries). With --json, one JSON object\n"
    "per file, one per line.\n"
    "\n"
    "image convert reads INPUT, a BMP, GIF or PNG picture whatever its name,\n"
    "and writes it to OUTPUT in the format of OUTPUT's extension, by the rules\n"
    "of 'tresslin encode': .png, .gif or .bmp; a name without one gets \".png\";\n"
    "--format overrides the extension. An existing OUTPUT is replaced only once\n"
    "the new picture is written whole. INPUT \"-\" is standard input, OUTPUT \"-\"\n"
    "standard output. --frame chooses the frame of an animated GIF.\n"
    "\n"
    "The transforms --resize, --rotate, --flip, --mirror, --crop and\n"
    "--thumbnail apply in the order they are given, each as often as given.\n"
    "--rotate turns right angles exactly; other angles are sampled bilinearly\n"
    "onto a canvas that holds the whole turned picture, white (transparent with\n"
    "alpha) where it shows. The METHOD of --resize is one of nearest, bilinear,\n"
    "bspline, bicubic, bicubic-general, lanczos, box, hermite, hamming, sinc,\n"
    "blackman, bessel, gaussian, quadratic, mitchell or catrom; a reduction\n"
    "averages every source pixel it covers.\n";

constexpr char FOOTER[] =
    "examples:\n"
    "  tresslin image info label.png logo.gif\n"
    "  tresslin image info --json *.bmp\n"
    "  tresslin image convert animation.gif --frame 2 frame2.png\n"
    "  tresslin image convert scan.bmp --crop 10,10,200,100 --rotate 90 part.png\n"
    "  tresslin image convert photo.png --resize 320x240:lanczos --mirror small.gif\n"
    "\n"
    "exit status: 0 when every file was read (and OUTPUT written), 1 when one\n"
    "was not (the reason is printed), 2 for a usage error.\n";

// One table serves both actions, so the parser accepts every option whichever action is named.
// Each action then turns away the other's options: convert refuses --json, and info refuses
// everything but --json.
constexpr OptionSpec OPTIONS[] = {
    JSON_OPTION,
    {0, "frame", "N", "convert the frame N of an animated GIF, from 0\n(default 0)"},
    {'f', "format", "png|gif|bmp", "the format of OUTPUT, whatever its extension"},
    RESIZE_OPTION,
    ROTATE_OPTION,
    FLIP_OPTION,
    MIRROR_OPTION,
    CROP_OPTION,
    THUMBNAIL_OPTION,
};

// The action is the first operand, so each action's own operands start at index 1. info takes
// every later operand as a FILE, and convert expects exactly INPUT and OUTPUT after it.
int run(const ParsedOptions& options) {
  const std::vector<std::string>& operands = options.operands();
  if (operands.empty()) return usage_error(IMAGE_COMMAND, "the action is missing: give info or convert");
  if (operands[0] == "info") return run_image_info(options);
  if (operands[0] == "convert") return run_image_convert(options);
  // Action names must match exactly; anything else, for example "Info", is a usage error that
  // names the two actions.
  return usage_error(IMAGE_COMMAND, "unknown action '" + operands[0] + "': give info or convert");
}

}  // namespace

// The synopsis shows the two actions as alternatives, because one table and one run serve both.
const Command IMAGE_COMMAND = {
    "image",
    "describe BMP, GIF and PNG pictures, or convert and transform them",
    "info [--json] FILE... | convert [OPTIONS] INPUT OUTPUT",
    DESCRIPTION,
    OPTIONS,
    FOOTER,
    run,
};
