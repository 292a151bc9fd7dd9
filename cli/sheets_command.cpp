// tresslin sheets: the table of label sheets --sheet takes by name.
#include <cstdio>

#include "cli/commands.h"
#include "render/label_sheets.h"

namespace {

// Takes no operands; prints one line per label sheet in the order label_sheets() gives them.
int run(const ParsedOptions& options) {
  if (!options.operands().empty())
    return usage_error(SHEETS_COMMAND, "unexpected argument '" + options.operands()[0] + "'");
  // Each line from label_sheet_line has the form --sheet custom: takes, so a printed line can be
  // copied into a custom sheet.
  for (const LabelSheet& sheet : label_sheets()) std::printf("%s\n", label_sheet_line(sheet).c_str());
  return 0;
}

}  // namespace

// The empty {} means this command has no options of its own.
const Command SHEETS_COMMAND = {
    "sheets",
    "list the label sheets tresslin encode --sheet takes by name",
    "",
    "Lists the sheets of labels whose geometry the makers publish, one line a\n"
    "sheet: its name, then PAGE,COLSxROWS,LEFT,TOP,HPITCH,VPITCH,W,H in\n"
    "millimetres, the form --sheet custom:... takes: the page (a4, letter or\n"
    "WIDTHxHEIGHT), the labels across and down, the left and top margins to the\n"
    "first label, the pitches from a label's edge to its neighbour's, and a\n"
    "label's width and height.\n",
    {},
    "examples:\n"
    "  tresslin sheets\n"
    "  tresslin encode -s code128 --batch labels.csv --sheet 5160 sheets.pdf\n",
    run,
};
