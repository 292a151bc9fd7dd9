// tresslin encode: writes barcode pictures the way a host program does it, by
// creating Tresslin.EncodeService and calling its members through the
// IEncodeService interface; one picture from the options, or one per line of
// a batch file.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/batch_run.h"
#include "cli/component_api.h"
#include "cli/commands.h"
#include "cli/encode_options.h"
#include "cli/encode_request.h"
#include "cli/label_writer.h"
#include "cli/output_target.h"
#include "cli/whole_file.h"

namespace {

// Help text of the command, handed to the Command entry below; it covers both run_single and
// run_batch.
constexpr char DESCRIPTION[] =
    "Writes the barcode picture of a text to OUTPUT. The extension of OUTPUT's\n"
    "last component chooses the format, .png, .gif, .bmp, the vector formats\n"
    ".svg, .eps and .pdf (a page of the label's size), or .zpl (the label for a\n"
    "thermal printer, its bitmap at --dpi 203, 300 or 600); a name without one\n"
    "gets \".png\"; --format overrides the extension. OUTPUT \"-\" is standard\n"
    "output; a device or a pipe (a printer's port) is written in place. \"-d -\" reads the text from\n"
    "standard input (one trailing newline dropped). EAN-13, EAN-8, UPC-A and\n"
    "UPC-E data may be given in full, with its check digit.\n"
    "\n"
    "With --batch, one picture is written per line of a CSV file: a line holds\n"
    "the data, or the data and the output name; or a header line names the\n"
    "columns: symbology, data, output and any option of this command (without\n"
    "its dashes), which then applies to that line. --output-template names the\n"
    "outputs when there is no output column: {n} is the line's label number\n"
    "and {data} its data made safe for a file name. Progress is shown on\n"
    "standard error, and every failed line is listed at the end.\n"
    "A batch's labels may instead go into one output: --archive out.zip (or\n"
    ".tar) holds them under their output names; an OUTPUT ending in .zpl\n"
    "holds a label format a line; --sheet NAME lays them out on sheets of\n"
    "labels in the PDF OUTPUT, row by row, each symbol at whole printer dots\n"
    "for --dpi and centred in its label (see tresslin sheets). The archive and\n"
    "files are written under a temporary name and take their name only when\n"
    "whole.\n"
    "\n"
    "Every label is made by the component through its C interface, as a host\n"
    "program makes it: the module registered for Tresslin.EncodeService, or\n"
    "the one --module names, or, when none is, the component built into the\n"
    "program. The component checks the settings strictly: it refuses what\n"
    "would give a wrong or unreadable picture, naming the option; --lenient\n"
    "asks for EncodeService's behaviour (numbers outside the table drawn as\n"
    "the symbology it substitutes, with a warning; empty data drawn).\n";

constexpr char FOOTER[] =
    "Text above or below the bars lies in the border; when --border is not given\n"
    "with --text top or bottom, a border just high enough for the text is used.\n"
    "With --height, and in the retail layout of EAN, UPC and ISBN (--text without\n"
    "--plain-text), the text has a band of its own beside the bars instead.\n"
    "For label printers give --dpi and --scale (dots per module) or --module-mm.\n"
    "\n"
    "examples:\n"
    "  tresslin encode -s code128 -d \"Tresslin-128\" label.png\n"
    "  tresslin encode -s ean13 -d 4006381333931 --text bottom label.gif\n"
    "  tresslin encode -s upca -d 03600029145 --text bottom --dpi 300 --module-mm 0.33 label.svg\n"
    "  echo 12345 | tresslin encode -s code128 -d - - > label.png\n"
    "  tresslin encode -s code128 --batch labels.csv --output-template 'label-{n}.png'\n"
    "  tresslin encode -s code128 --batch labels.csv --sheet L7160 --dpi 300 sheets.pdf\n"
    "  tresslin encode -s code128 --batch labels.csv --dpi 203 labels.zpl\n"
    "  tresslin encode -s code128 --batch labels.csv -o '{data}.png' --archive labels.zip\n"
    "\n"
    "exit status: 0 when every picture was written (warnings are printed on\n"
    "standard error), 1 when one was not (the reason is printed), 2 for a usage\n"
    "error.\n";

// The whole of standard input, one trailing newline dropped.
std::string standard_input_text() {
  std::string text, reason;
  read_whole_file("-", text, reason);
  // One LF is dropped, then one CR: 'abc\r\n' and 'abc\r' both give 'abc', while 'abc\n\n' keeps
  // one newline.
  if (text.ends_with('\n')) text.pop_back();
  if (text.ends_with('\r')) text.pop_back();
  return text;
}

// Each line of the component's warnings.
void print_warnings(const std::string& warnings) {
  // Splits on LF and prefixes each line. An empty string prints nothing, and a trailing newline
  // adds no empty line, but an empty line in the middle prints the bare prefix.
  std::size_t start = 0;
  while (start < warnings.size()) {
    std::size_t end = warnings.find('\n', start);
    if (end == std::string::npos) end = warnings.size();
    std::fprintf(stderr, "tresslin encode: %s\n", warnings.substr(start, end - start).c_str());
    start = end + 1;
  }
}

// Takes the options by value because -d - is replaced in them with the text read from standard
// input.
int run_single(ParsedOptions options) {
  // Checked first, so --output-template without --batch is a usage error before OUTPUT is looked
  // at.
  if (options.has("output-template")) return usage_error(ENCODE_COMMAND, "--output-template needs --batch");
  // Each batch-only option is refused with the spelling the user typed, e.g. '-j needs --batch'.
  for (const char* batch_option : {"jobs", "sheet", "start", "archive"})
    if (const OptionValue* given = options.find(batch_option); given != nullptr)
      return usage_error(ENCODE_COMMAND, given->spelling + " needs --batch");
  const std::vector<std::string>& outputs = options.operands();
  // Exactly one operand is allowed; none and several get different messages.
  if (outputs.size() != 1)
    return usage_error(ENCODE_COMMAND,
                       outputs.empty() ? "the OUTPUT file name is missing" : "give one OUTPUT file name");
  // Done before the request is read, so the request sees the text itself; the spelling is kept so
  // that messages still name -d or --data as typed.
  if (const OptionValue* data = options.find("data"); data != nullptr && data->value == "-")
    options.set("data", {data->spelling, standard_input_text()});

  EncodeRequest request;
  // The problem's usage flag chooses which of the two exits reports it.
  if (RequestProblem problem = read_encode_request(options, request); !problem.empty())
    return problem.usage ? usage_error(ENCODE_COMMAND, problem.message) : failure(ENCODE_COMMAND, problem.message);
  OutputTarget target;
  // The output is planned before the component is looked up, so a bad OUTPUT or --format is a
  // usage error without any module being sought.
  if (UsageError error = plan_output(outputs[0], options.find("format"), target); !error.empty())
    return usage_error(ENCODE_COMMAND, error);
  // The note on the chosen dots per module is printed even when encoding fails later.
  if (!request.scale_note.empty()) std::fprintf(stderr, "tresslin encode: %s\n", request.scale_note.c_str());

  std::string error;
  const OptionValue* module = options.find("module");
  // An empty path lets component_api fall back to the registered module, then to the built-in one.
  const ComponentApi* api = component_api(module != nullptr ? module->value : "", error);
  // When the module is the registered one, component_api has already wrapped the reason with where
  // it is registered.
  if (api == nullptr) return failure(ENCODE_COMMAND, error);
  // On success the result's message carries the component's warnings, which are printed below; on
  // failure it carries the reason.
  LabelResult result = write_label(*api, request, target);
  if (!result.written)
    return result.usage ? usage_error(ENCODE_COMMAND, result.message) : failure(ENCODE_COMMAND, result.message);
  // Warnings do not change the exit status.
  print_warnings(result.message);
  return 0;
}

int run(const ParsedOptions& options) {
  // --batch alone decides which run handles the options.
  return options.has("batch") ? run_batch(ENCODE_COMMAND, options) : run_single(options);
}

}  // namespace

// Fields follow Command's declared order. loads_module and writes_print_outputs compare commands
// against this object's address, so it must stay a single object.
const Command ENCODE_COMMAND = {
    "encode",
    "write the barcode picture of a text to a PNG, GIF, BMP, SVG, EPS, PDF or ZPL file",
    "-s SYMBOLOGY (-d TEXT OUTPUT | --batch FILE [OUTPUT]) [OPTIONS]",
    DESCRIPTION,
    ENCODE_OPTIONS,
    FOOTER,
    run,
};
