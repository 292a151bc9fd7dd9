// The option table of tresslin encode.
#include "cli/encode_options.h"

#include "cli/shared_options.h"

namespace {

constexpr OptionSpec OPTIONS[] = {
    SYMBOLOGY_OPTION,
    DATA_OPTION,
    {0, "allow-empty", nullptr, "accept empty data where the symbology encodes it"},
    WHITESPACE_OPTION,
    BORDER_OPTION,
    {0, "bind", nullptr, "bars above and below the symbol, in the border"},
    {0, "box", nullptr, "bars on all four sides, in the border"},
    ROTATE_OPTION,
    {0, "text", "top|bottom|center", "draw the human-readable text above the bars, below\nthem, or over their middle"},
    {0, "text-align", "left|center|right", "where the text stands across the picture (default center)"},
    {0, "char-size", "N", "font height of the text in pixels (14 when --text is\ngiven without it; 0 draws no text)"},
    FONT_OPTION,
    PREFIX_OPTION,
    SUFFIX_OPTION,
    FG_OPTION,
    {0, "bg", "RRGGBB|transparent",
     "colour of the background (default FFFFFF); transparent\nin PNG and GIF with 'transparent'"},
    {0, "height", "MODULES", "bar height in modules; text and border are added\naround the bars"},
    {0, "scale", "N", "pixels (printer dots) per module, 1 to 100 (default 2)"},
    {0, "module-mm", "MM", "module width in millimetres: the whole number of dots\nper module nearest to it at --dpi"},
    {0, "dpi", "N", "dots per inch written into the picture (default 96)"},
    {0, "plain-text", nullptr, "EAN, UPC and ISBN text as one centred string, not in\nthe retail layout"},
    {'f', "format", "png|gif|bmp|svg|eps", "the picture format, whatever OUTPUT's extension"},
    {'b', "batch", "FILE", "write one picture per line of the CSV FILE (\"-\": standard\ninput)"},
    {'o', "output-template", "TEMPLATE", "output names for a batch without an output column,\nwith {n} and {data}"},
    MODULE_OPTION,
};

}  // namespace

const std::span<const OptionSpec> ENCODE_OPTIONS = OPTIONS;
