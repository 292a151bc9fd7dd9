// The C interface of <tresslin/tresslin.h>. A call fills a Workspace of its
// own from the options, runs the road that Encode2File runs, and encodes the
// picture into memory instead of a file: calls on different threads share
// nothing and run at the same time.

#include <tresslin/tresslin.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "com/workspace.h"
#include "com/workspace_picture.h"
#include "engine/barcode_symbol.h"
#include "platform/gdi/gdi.h"
#include "platform/com/bstr.h"
#include "platform/kernel/codepage.h"

namespace {

struct TextOption {
  const char* name;
  const char* value;
  char* field;
  std::size_t longest;
};

struct NumberOption {
  const char* name;
  std::int32_t value;
  int* field;
  int lowest = std::numeric_limits<std::int16_t>::min();
  int highest = std::numeric_limits<std::int16_t>::max();
};

// The text in the engine's code page, whole, or an error message.
std::string set_text(const TextOption& option) {
  std::string converted;
  if (!ansi_from_utf8(option.value != nullptr ? option.value : "", converted))
    return "error: " + std::string(option.name) +
           " is not UTF-8 text or holds a character that Windows-1252 cannot represent";
  if (converted.size() > option.longest)
    return "error: " + std::string(option.name) + " is longer than " + std::to_string(option.longest) +
           " characters";
  std::memcpy(option.field, converted.c_str(), converted.size() + 1);
  return {};
}

// The component's numeric properties are 16 bits wide, some narrower still;
// values beyond them are refused rather than cut.
std::string set_number(const NumberOption& option) {
  if (option.value < option.lowest || option.value > option.highest)
    return "error: " + std::string(option.name) + " is out of range (" + std::to_string(option.lowest) + " to " +
           std::to_string(option.highest) + ")";
  *option.field = option.value;
  return {};
}

// The data, kept whole as UTF-8 text.
std::string set_data(const char* data, BarcodeSymbol& symbol) {
  std::string_view text = data != nullptr ? data : "";
  if (!utf16_from_utf8(text)) return "error: data is not UTF-8 text";
  if (text.size() > MAX_DATA_BYTES) return "error: data is longer than 8000 bytes";
  set_symbol_data(symbol, text, false);
  return {};
}

std::string apply_options(const tresslin_options& options, Workspace& workspace) {
  BarcodeSymbol& symbol = workspace.symbol;
  const NumberOption numbers[] = {
      {"symbology", options.symbology, &symbol.symbology},
      {"quiet_zone", options.quiet_zone, &symbol.white_space_width},
      {"border_width", options.border_width, &symbol.border_width},
      {"output_options", options.output_options, &symbol.output_options},
      {"rotate_angle", options.rotate_angle, &symbol.rotate_angle},
      {"char_size", options.char_size, &symbol.char_size},
      {"bar_height", options.bar_height, &symbol.height, 0},
      {"module_width", options.module_width, &symbol.module_width, 1, MAX_MODULE_WIDTH},
      {"resolution", options.resolution, &symbol.resolution, 1},
  };
  const TextOption texts[] = {
      {"font_name", options.font_name, workspace.char_set_value, FONT_NAME_SIZE - 1},
      {"prefix", options.prefix, workspace.prefix_value, AFFIX_SIZE - 1},
      {"suffix", options.suffix, workspace.surfix_value, AFFIX_SIZE - 1},
  };
  for (const NumberOption& number : numbers)
    if (std::string error = set_number(number); !error.empty()) return error;
  for (const TextOption& text : texts)
    if (std::string error = set_text(text); !error.empty()) return error;
  if (std::string error = set_data(options.data, symbol); !error.empty()) return error;
  symbol.quiet_zone_given = true;
  symbol.text_align = options.text_align;
  symbol.fore_color = options.fore_color;
  symbol.back_color = options.back_color;
  symbol.transparent_back = options.transparent_back != 0;
  symbol.retail_layout = options.retail_layout != 0;
  return {};
}

void copy_message(const char* message, char* error, std::size_t error_size) {
  if (error == nullptr || error_size == 0) return;
  std::size_t length = strnlen(message, error_size - 1);
  std::memcpy(error, message, length);
  error[length] = '\0';
}

int fail_with(int result, const std::string& message, char* error, std::size_t error_size) {
  copy_message(message.c_str(), error, error_size);
  return result;
}

bool known_format(tresslin_format format) {
  return format == TRESSLIN_BMP || format == TRESSLIN_GIF || format == TRESSLIN_PNG;
}

// Runs the road on a Workspace of the call's own; the picture goes to out.
int encode_picture(const tresslin_options& options, tresslin_format format, unsigned char** out,
                   std::size_t* out_size, char* error, std::size_t error_size) {
  Workspace workspace;
  workspace.reset();
  BarcodeSymbol& symbol = workspace.symbol;
  if (std::string refusal = apply_options(options, workspace); !refusal.empty())
    return fail_with(TRESSLIN_ERROR_ARGUMENT, refusal, error, error_size);
  HBITMAP bitmap = paint_workspace(workspace, "data");
  if (bitmap == nullptr) return fail_with(TRESSLIN_ERROR_ENCODE, symbol.error_text, error, error_size);
  TxImage picture;
  if (!picture_for_format(symbol, bitmap, format, picture))
    return fail_with(TRESSLIN_ERROR_PICTURE, symbol.error_text, error, error_size);
  BYTE* buffer = nullptr;
  long size = 0;
  if (!picture.Encode(buffer, size, format)) {
    refuse_image(symbol, picture);
    return fail_with(TRESSLIN_ERROR_PICTURE, symbol.error_text, error, error_size);
  }
  *out = buffer;
  *out_size = static_cast<std::size_t>(size);
  return fail_with(TRESSLIN_OK, symbol.error_text, error, error_size);
}

}  // namespace

extern "C" void tresslin_options_init(tresslin_options* options) {
  if (options == nullptr) return;
  BarcodeSymbol defaults;
  reset_symbol(defaults);
  *options = tresslin_options{};
  options->symbology = defaults.symbology;
  options->quiet_zone = defaults.white_space_width;
  options->fore_color = defaults.fore_color;
  options->back_color = defaults.back_color;
  options->module_width = defaults.module_width;
  options->resolution = defaults.resolution;
}

extern "C" int tresslin_encode(const tresslin_options* options, tresslin_format format, unsigned char** out,
                               size_t* out_size, char* error, size_t error_size) {
  copy_message("", error, error_size);
  if (out != nullptr) *out = nullptr;
  if (out_size != nullptr) *out_size = 0;
  if (options == nullptr || out == nullptr || out_size == nullptr)
    return fail_with(TRESSLIN_ERROR_ARGUMENT, "error: options, out and out_size must not be null", error, error_size);
  if (!known_format(format))
    return fail_with(TRESSLIN_ERROR_ARGUMENT,
                     "error: the format is none of TRESSLIN_BMP, TRESSLIN_GIF and TRESSLIN_PNG", error, error_size);
  return encode_picture(*options, format, out, out_size, error, error_size);
}

extern "C" void tresslin_free(unsigned char* picture) { std::free(picture); }

extern "C" const char* tresslin_version(void) { return TRESSLIN_VERSION; }
