/*
 * Turns a Workspace record into an encoded label and then into the bytes of one output format,
 * with the outcome classified for the calling face. encode_label runs the strict checks when the
 * mode asks for them, records the asked layout, clears the record's error text and encodes. A
 * successful encoding carries warning lines built from the dispatcher's text and the ignored
 * settings. write_label_picture routes by format to the vector writers, the ZPL writer or the
 * raster path, and hands back a buffer the caller owns. encode_label_picture chains the two and
 * sorts writer failures into encoding or picture errors.
 */
#include "com/label_encoding.h"

#include <cstdlib>
#include <cstring>

#include "com/label_checks.h"
#include "com/workspace_picture.h"
#include "engine/dispatch.h"
#include "engine/result.h"
#include "image/tximage.h"
#include "platform/gdi/gdi.h"
#include "render/eps_writer.h"
#include "render/layout.h"
#include "render/renderer.h"
#include "render/mono_bitmap.h"
#include "render/pdf_format.h"
#include "render/svg_writer.h"
#include "render/zpl_writer.h"

namespace {

// image_document casts the raster LabelFormat values straight to the image library's format
// numbers; this keeps the two numberings equal.
static_assert(static_cast<DWORD>(LabelFormat::BMP) == FORMAT_BMP && static_cast<DWORD>(LabelFormat::GIF) == FORMAT_GIF &&
              static_cast<DWORD>(LabelFormat::PNG) == FORMAT_PNG);

// The message is the problem worded for the face; the record's error_text is not used.
LabelOutcome refused(LabelResult result, const SettingProblem& problem, Face face) {
  return {result, problem, worded(problem, face)};
}

// Failures found by the encoder or a writer name no setting (SettingId::NONE) and take the
// record's error_text as their message.
LabelOutcome refused_by_record(LabelResult result, const BarcodeSymbol& symbol) {
  return {result, {SettingId::NONE, "", ""}, symbol.error_text};
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  // Lines are joined by single newlines, with none leading or trailing; an empty list gives an
  // empty string.
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

// The message of a successful encoding: the dispatcher's warning, then the
// settings the symbology ignored.
std::string warnings_of(const BarcodeSymbol& symbol, const AskedLayout& asked, Face face) {
  std::vector<std::string> lines;
  // error_text may hold the dispatcher's notice. Trailing newlines are cut, and the text is kept
  // only when it is a warning, never an error.
  std::string substitution = symbol.error_text;
  while (!substitution.empty() && substitution.back() == '\n') substitution.pop_back();
  if (substitution.starts_with("warning: ")) lines.push_back(substitution);
  for (std::string& warning : ignored_setting_warnings(symbol, asked, face)) lines.push_back(std::move(warning));
  return joined(lines);
}

bool copied(const std::string& document, unsigned char*& bytes, std::size_t& size) {
  // One byte more than the document is allocated, but size reports the document alone. If
  // allocation fails, bytes is null and false is returned.
  bytes = static_cast<unsigned char*>(std::malloc(document.size() + 1));
  if (bytes == nullptr) return false;
  std::memcpy(bytes, document.data(), document.size());
  size = document.size();
  return true;
}

// A document of a vector format, copied into a buffer from malloc.
bool vector_document(BarcodeSymbol& symbol, LabelFormat format, unsigned char*& bytes, std::size_t& size) {
  Drawing drawing;
  if (!lay_out_symbol(symbol, drawing)) return false;
  // The SVG and EPS writers return text directly. PDF can fail, and then its reason goes into the
  // record as an error, where callers read it from error_text.
  if (format != LabelFormat::PDF) return copied(format == LabelFormat::SVG ? svg_document(drawing) : eps_document(drawing), bytes, size);
  PdfDocument pdf = pdf_document_of(drawing);
  if (pdf.bytes.empty()) {
    fail(symbol, RESULT_INVALID_INPUT, ("error: " + pdf.error).c_str());
    return false;
  }
  return copied(pdf.bytes, bytes, size);
}

// The painted bitmap's pixels as the printer's dots.
MonoBitmap dots_of(HBITMAP bitmap) {
  BITMAP description{};
  // A zero return means the handle described nothing, and an empty bitmap is returned.
  if (GetObjectA(bitmap, sizeof description, &description) == 0) return {};
  const long long width = description.bmWidth, height = description.bmHeight;
  BITMAPINFO info{};
  // The negative height asks for rows top to bottom, at 24 bits per pixel in blue-green-red order.
  // Each row is padded to a multiple of four bytes: width 5 gives 15 bytes and a stride of 16.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), description.bmWidth, -description.bmHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  const std::ptrdiff_t stride = (width * 3 + 3) / 4 * 4;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(stride * height));
  HDC screen = GetDC(nullptr);
  int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // If fewer rows than the full height are copied, the result is an empty bitmap rather than a
  // partial one.
  if (rows != height) return {};
  return threshold_bgr24({pixels.data(), stride, width, height});
}

// A label for a thermal printer at the record's resolution.
bool zpl_document(Workspace& workspace, unsigned char*& bytes, std::size_t& size) {
  BarcodeSymbol& symbol = workspace.symbol;
  HBITMAP bitmap = paint_symbol(symbol);
  if (bitmap == nullptr) return false;
  // The bitmap is handed to the Workspace straight after painting, before any step that can return
  // early.
  workspace.keep_bitmap(bitmap);
  // The record's resolution is passed with the dots. An empty label text signals failure, with
  // label.error as the reason.
  ZplLabel label = zpl_label(dots_of(bitmap), symbol.resolution);
  if (label.text.empty()) {
    fail(symbol, RESULT_INVALID_INPUT, ("error: " + label.error).c_str());
    return false;
  }
  return copied(label.text, bytes, size);
}

// The picture of a raster format. A Workspace that keeps its bitmap has the
// drawing painted; others take a drawing of two colours straight to its
// picture, which is the same.
bool image_document(Workspace& workspace, LabelFormat format, BitmapKept kept, unsigned char*& bytes,
                    std::size_t& size) {
  BarcodeSymbol& symbol = workspace.symbol;
  Drawing drawing;
  if (!lay_out_symbol(symbol, drawing)) return false;
  TxImage picture;
  const DWORD image_format = static_cast<DWORD>(format);
  // With BitmapKept::YES the symbol is always painted, so the Workspace ends up holding the
  // bitmap. Otherwise the direct two-colour picture is tried first, and painting is only the
  // fallback.
  if (kept == BitmapKept::YES || !direct_picture_for_format(symbol, drawing, image_format, picture)) {
    HBITMAP bitmap = paint_drawing(symbol, drawing);
    if (bitmap == nullptr) return false;
    workspace.keep_bitmap(bitmap);
    if (!picture_for_format(symbol, bitmap, image_format, picture)) return false;
  }
  BYTE* buffer = nullptr;
  long length = 0;
  // If encoding the picture fails, refuse_image reports through the record and its return value is
  // passed on.
  if (!picture.Encode(buffer, length, image_format)) return refuse_image(symbol, picture);
  bytes = buffer;
  size = static_cast<std::size_t>(length);
  return true;
}

}  // namespace

LabelOutcome encode_label(Workspace& workspace, const LabelMode& mode) {
  BarcodeSymbol& symbol = workspace.symbol;
  if (mode.strict)
    if (std::optional<SettingProblem> problem = strict_refusal(workspace, mode.allow_empty)) {
      // A wrong check digit is data the symbology refuses; the rest are
      // settings out of their rules.
      bool data_refused = problem->id == SettingId::DATA && problem->rule == "check digit";
      return refused(data_refused ? LabelResult::ENCODE : LabelResult::ARGUMENT, *problem, mode.face);
    }
  AskedLayout asked = asked_layout(symbol);
  // Cleared so that warnings_of sees only what this encoding writes, not a message left by an
  // earlier call on the same Workspace.
  symbol.error_text[0] = '\0';
  // Asked before encoding, so that a failure can be blamed on the symbology number rather than on
  // the data.
  const bool number_refused = is_error(symbology_fate(symbol.symbology).result);
  // The second argument is the data setting's name on this face.
  if (!encode_workspace(workspace, mode.face == Face::COM ? "CodedText" : "data")) {
    SettingProblem problem = number_refused ? SettingProblem{SettingId::SYMBOLOGY, "refused", ""}
                                            : SettingProblem{SettingId::DATA, "refused by the symbology", ""};
    return {LabelResult::ENCODE, problem, symbol.error_text};
  }
  return {LabelResult::OK, {}, warnings_of(symbol, asked, mode.face)};
}

bool write_label_picture(Workspace& workspace, LabelFormat format, BitmapKept kept, unsigned char*& bytes,
                         std::size_t& size) {
  bytes = nullptr;
  size = 0;
  // Vector formats are drawn from the layout, ZPL from a painted bitmap, and every other format
  // goes through image_document.
  bool vector = format == LabelFormat::SVG || format == LabelFormat::EPS || format == LabelFormat::PDF;
  if (vector) return vector_document(workspace.symbol, format, bytes, size);
  if (format == LabelFormat::ZPL) return zpl_document(workspace, bytes, size);
  return image_document(workspace, format, kept, bytes, size);
}

LabelOutcome encode_label_picture(Workspace& workspace, const LabelMode& mode, LabelFormat format,
                                  unsigned char*& bytes, std::size_t& size) {
  bytes = nullptr;
  size = 0;
  LabelOutcome outcome = encode_label(workspace, mode);
  if (outcome.result != LabelResult::OK) return outcome;
  // BMP and ZPL carry no transparency, so the setting is reported as ignored, on a line of its own
  // after any encoding warnings.
  if (workspace.symbol.transparent_back && (format == LabelFormat::BMP || format == LabelFormat::ZPL)) {
    const SettingSpec& spec = setting_spec(SettingId::TRANSPARENT_BACK);
    outcome.message += std::string(outcome.message.empty() ? "" : "\n") + "warning: " +
                       (mode.face == Face::COM ? spec.property : spec.field) + " is ignored: " + (format == LabelFormat::BMP ? "BMP" : "ZPL") + " has no transparency";
  }
  // No bitmap is kept on this path. On success the outcome is returned with its warnings
  // unchanged.
  if (write_label_picture(workspace, format, BitmapKept::NO, bytes, size)) return outcome;
  // A picture too large is the encoding's refusal; the rest the writer's.
  LabelResult result = std::string_view(workspace.symbol.error_text) == "error: image size out of range"
                           ? LabelResult::ENCODE
                           : LabelResult::PICTURE;
  // Warnings gathered so far are dropped, and the record's error text becomes the message.
  return refused_by_record(result, workspace.symbol);
}
