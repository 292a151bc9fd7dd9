#include "com/encode_to_file.h"

#include <cstring>
#include <optional>
#include <string>

#include "com/label_encoding.h"
#include "com/text_settings.h"
#include "com/workspace.h"
#include "com/workspace_picture.h"
#include "engine/result.h"
#include "image/replace_file.h"
#include "image/tximage.h"
#include "platform/com/bstr.h"
#include "render/eps_writer.h"
#include "render/layout.h"
#include "render/renderer.h"
#include "render/svg_writer.h"

namespace {

constexpr const char* NO_FORMAT =
    "error: the file name's extension chooses no image format (BMP, GIF, PNG, SVG or EPS)";
constexpr const char* NOT_UNICODE = "error: the file name is not valid UTF-16 text";
constexpr const char* CANNOT_CREATE = "error: the file cannot be created";

bool refuse(BarcodeSymbol& symbol, const char* message) {
  fail(symbol, RESULT_INVALID_INPUT, message);
  return false;
}

bool equal_ignoring_ascii_case(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != upper[i]) return false;
  }
  return true;
}

// The format of the text after the last "." of the whole name; a name with
// no "." or only a leading one gets ".PNG" and is saved as PNG.
DWORD choose_format(std::string& name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) {
    name += ".PNG";
    return FORMAT_PNG;
  }
  std::string_view extension = std::string_view(name).substr(dot + 1);
  if (equal_ignoring_ascii_case(extension, "BMP")) return FORMAT_BMP;
  if (equal_ignoring_ascii_case(extension, "PNG")) return FORMAT_PNG;
  if (equal_ignoring_ascii_case(extension, "GIF")) return FORMAT_GIF;
  if (equal_ignoring_ascii_case(extension, "SVG")) return FORMAT_SVG;
  if (equal_ignoring_ascii_case(extension, "EPS")) return FORMAT_EPS;
  return FORMAT_UNKNOWN;
}

// SVG and EPS: the drawing the bitmap would be painted from, written whole
// through the same replacement of the file as the images.
bool save_vector(BarcodeSymbol& symbol, const std::string& name, DWORD format) {
  Drawing drawing;
  if (!lay_out_symbol(symbol, drawing)) return false;
  std::string document = format == FORMAT_SVG ? svg_document(drawing) : eps_document(drawing);
  if (replace_file(name.c_str(), document.data(), document.size()) != ReplaceResult::REPLACED) {
    return refuse(symbol, CANNOT_CREATE);
  }
  return true;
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
  DWORD format = choose_format(*name);
  if (format == FORMAT_SVG || format == FORMAT_EPS) return save_vector(symbol, *name, format);
  HBITMAP bitmap = paint_symbol(symbol);
  if (bitmap == nullptr) return false;
  workspace.keep_bitmap(bitmap);
  if (format == FORMAT_UNKNOWN) return refuse(symbol, NO_FORMAT);
  TxImage picture;
  if (!picture_for_format(symbol, bitmap, format, picture)) return false;
  if (!picture.Save(name->c_str(), format)) return refuse_image(symbol, picture);
  return true;
}
