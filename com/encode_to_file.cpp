#include "com/encode_to_file.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "com/label_encoding.h"
#include "com/text_settings.h"
#include "com/workspace.h"
#include "engine/result.h"
#include "image/replace_file.h"
#include "platform/com/bstr.h"
#include "render/renderer.h"

namespace {

constexpr const char* NO_FORMAT =
    "error: the file name's extension chooses no image format (BMP, GIF, PNG, SVG, EPS, PDF or ZPL)";
constexpr const char* NOT_UNICODE = "error: the file name is not valid UTF-16 text";
constexpr const char* CANNOT_CREATE = "error: the file cannot be created";

bool refuse(BarcodeSymbol& symbol, const char* message) {
  fail(symbol, RESULT_INVALID_INPUT, message);
  return false;
}

// The format of the text after the last "." of the whole name; a name with
// no "." or only a leading one gets ".PNG" and is saved as PNG.
std::optional<LabelFormat> choose_format(std::string& name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) {
    name += ".PNG";
    return LabelFormat::PNG;
  }
  return format_of_extension(std::string_view(name).substr(dot + 1));
}

}  // namespace

bool encode_workspace_to_file(std::u16string_view file_name) {
  BarcodeSymbol& symbol = workspace.symbol;
  symbol.error_text[0] = '\0';
  if (const char* refusal = refused_setting_message()) return refuse(symbol, refusal);
  // File names are handed to the file system in its own encoding, UTF-8.
  std::optional<std::string> name = utf8_from_utf16(file_name);
  if (!name || name->find('\0') != std::string::npos) return refuse(symbol, NOT_UNICODE);

  LabelOutcome outcome = encode_label(workspace, {.strict = false, .allow_empty = true, .face = Face::COM});
  if (outcome.result != LabelResult::OK) return false;
  if (!outcome.message.empty()) fail(symbol, RESULT_WARNING, outcome.message.c_str());
  std::optional<LabelFormat> format = choose_format(*name);
  if (!format) {
    // The picture is painted and kept in the Workspace all the same.
    if (HBITMAP bitmap = paint_symbol(symbol)) workspace.keep_bitmap(bitmap);
    return refuse(symbol, NO_FORMAT);
  }
  unsigned char* bytes = nullptr;
  std::size_t size = 0;
  if (!write_label_picture(workspace, *format, BitmapKept::YES, bytes, size)) return false;
  bool written = replace_file(name->c_str(), bytes, size) == ReplaceResult::REPLACED;
  std::free(bytes);
  return written || refuse(symbol, CANNOT_CREATE);
}
