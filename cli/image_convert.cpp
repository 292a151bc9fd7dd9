// tresslin image convert: loads a picture by detection, applies the
// transform options in their order and saves it in the format OUTPUT names.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/image_actions.h"
#include "cli/option_values.h"
#include "cli/output_target.h"
#include "cli/picture_file.h"
#include "cli/picture_steps.h"

namespace {

// The image library's number of a picture format (BMP, GIF, PNG).
DWORD format_number(LabelFormat format) { return static_cast<DWORD>(format); }

UsageError read_frame(const ParsedOptions& options, long& frame) {
  const OptionValue* given = options.find("frame");
  if (given == nullptr) return {};
  int number = 0;
  UsageError error = parse_int32(given->value.c_str(), number);
  if (error.empty() && number < 0) error = "'" + given->value + "' is negative; frames count from 0";
  if (!error.empty()) return given->spelling + ": " + error;
  frame = number;
  return {};
}

// The encoded picture on standard output.
std::string write_standard_output(TxImage& image, DWORD format) {
  BYTE* bytes = nullptr;
  long size = 0;
  if (!image.Encode(bytes, size, format)) return image.GetLastError();
  bool written = std::fwrite(bytes, 1, static_cast<std::size_t>(size), stdout) == static_cast<std::size_t>(size) &&
                 std::fflush(stdout) == 0;
  std::string reason = written ? "" : std::strerror(errno);
  image.FreeMemory(bytes);
  return reason;
}

// Writes the picture; returns why it could not, or empty.
std::string write_picture(TxImage& image, const OutputTarget& target) {
  DWORD format = format_number(target.format);
  if (target.path == "-") return write_standard_output(image, format);
  errno = 0;
  if (image.Save(target.path.c_str(), format)) return {};
  // Save leaves the reason in errno when the file could not be written, and
  // in LastError when the picture could not be encoded.
  return errno != 0 ? std::strerror(errno) : image.GetLastError();
}

}  // namespace

int run_image_convert(const ParsedOptions& options) {
  if (options.has("json")) return usage_error(IMAGE_COMMAND, "--json belongs to 'image info'");
  const std::vector<std::string>& operands = options.operands();
  if (operands.size() < 3) return usage_error(IMAGE_COMMAND, "give INPUT and OUTPUT");
  if (operands.size() > 3) return usage_error(IMAGE_COMMAND, "unexpected argument '" + operands[3] + "'");
  long frame = 0;
  std::vector<PictureStep> steps;
  OutputTarget target;
  UsageError errors[] = {read_frame(options, frame), read_picture_steps(options, steps),
                         plan_output(operands[2], options.find("format"), target)};
  for (const UsageError& error : errors)
    if (!error.empty()) return usage_error(IMAGE_COMMAND, error);
  // Pictures of pixels are written as such; the vector forms are drawn from
  // a barcode's modules.
  if (target.format != LabelFormat::PNG && target.format != LabelFormat::GIF && target.format != LabelFormat::BMP)
    return usage_error(IMAGE_COMMAND,
                       "image convert writes png, gif or bmp; svg, eps, pdf and zpl are written by 'tresslin encode'");

  std::string shown = target.path == "-" ? "standard output" : target.path;
  if (std::string reason = unwritable_reason(target); !reason.empty())
    return failure(IMAGE_COMMAND, "cannot write " + shown + ": " + reason);
  TxImage image;
  long frames = 0;
  if (std::string reason = load_picture(operands[1], frame, image, frames); !reason.empty())
    return failure(IMAGE_COMMAND, reason);
  for (const PictureStep& step : steps)
    if (std::string reason = step.apply(image); !reason.empty())
      return failure(IMAGE_COMMAND, step.typed + ": " + reason);
  if (std::string reason = write_picture(image, target); !reason.empty())
    return failure(IMAGE_COMMAND, "cannot write " + shown + ": " + reason);
  return 0;
}
