// The option table of tresslin encode.
#include "cli/encode_options.h"

#include "cli/shared_options.h"

namespace {

// Each entry gives a short letter (0 for none), the long name that the readers look up with
// options.find, a value placeholder (null for a flag taking no value) and help text, in which \n
// starts a new help line. The *_OPTION entries are shared definitions from shared_options.h.
// Renaming a long name here also changes what the readers must look up, such as 'module-mm' in
// RequestReader::scale or 'format' in run_single.
constexpr OptionSpec OPTIONS[] = {
    SYMBOLOGY_OPTION,
    DATA_OPTION,
    {0, "data-hex", "HEX", "the data as hex bytes (2D symbols carry any byte)"},
    {0, "allow-empty", nullptr, "accept empty data where the symbology encodes it"},
    {0, "lenient", nullptr, "EncodeService's behaviour: numbers outside the table drawn\nas the symbology the component substitutes, with a warning"},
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
    {0, "gs1", nullptr, "the data is a GS1 element string, (01)09501101530003(10)AB"},
    {0, "ecc", "LEVEL", "error correction: QR Code L|M|Q|H, PDF417 0-8, Aztec percent\n5-95"},
    {0, "version", "N", "QR Code version 1-40, Micro QR M1-M4"},
    {0, "mask", "N", "QR Code mask 0-7 (Micro QR 0-3) instead of the best"},
    {0, "eci", "N", "write ECI designator N (3 ISO 8859-1, 20 Shift JIS, 26 UTF-8)"},
    {0, "no-boost", nullptr, "keep the QR Code level asked for"},
    {0, "size", "RxC", "Data Matrix size, rows x columns"},
    {0, "shape", "square|rectangle|any", "Data Matrix shape (default square)"},
    {0, "dmre", nullptr, "allow the Data Matrix rectangular extension sizes"},
    {0, "rows", "N", "PDF417 rows"},
    {0, "columns", "N", "PDF417 or MicroPDF417 data columns"},
    {0, "row-height", "N", "PDF417 modules per row (default 3, MicroPDF417 2)"},
    {0, "mode", "N", "MaxiCode mode 2-6"},
    {0, "primary", "POST,CC,SVC", "MaxiCode primary message: postcode, country, service"},
    {0, "layers", "N", "Aztec layers (compact 1-4, full 1-32)"},
    {0, "compact", nullptr, "an Aztec compact symbol"},
    {0, "full", nullptr, "an Aztec full-range symbol"},
    {0, "segments", "N", "DataBar Expanded Stacked segments per row, 2-22 even"},
    {'f', "format", "png|gif|bmp|svg|eps|pdf|zpl", "the picture format, whatever OUTPUT's extension"},
    {'b', "batch", "FILE", "write one picture per line of the CSV FILE (\"-\": standard\ninput)"},
    {'o', "output-template", "TEMPLATE", "output names for a batch without an output column,\nwith {n} and {data}"},
    {'j', "jobs", "N", "threads making a batch's labels (default: the processors)"},
    {0, "sheet", "NAME", "lay a batch's labels out on sheets of labels in the PDF\nOUTPUT: a sheet of tresslin sheets, or\ncustom:PAGE,COLSxROWS,LEFT,TOP,HPITCH,VPITCH,W,H in mm"},
    {0, "start", "N", "the position of the first label on the first sheet\n(default 1), leaving the labels before it unused"},
    {0, "archive", "PATH", "write a batch's labels into the one ZIP or TAR file PATH,\nunder their output names"},
    MODULE_OPTION,
};

}  // namespace

// A span over the static array: it covers every entry without a separate count, and it stays valid
// for the whole run because the array does.
const std::span<const OptionSpec> ENCODE_OPTIONS = OPTIONS;
