#include "com/label_encoding.h"

#include <cstdlib>
#include <cstring>

#include "com/label_checks.h"
#include "com/workspace_picture.h"
#include "engine/dispatch.h"
#include "engine/result.h"
#include "image/tximage.h"
#include "render/eps_writer.h"
#include "render/layout.h"
#include "render/renderer.h"
#include "render/svg_writer.h"

namespace {

LabelOutcome refused(LabelResult result, const SettingProblem& problem, Face face) {
  return {result, problem, worded(problem, face)};
}

LabelOutcome refused_by_record(LabelResult result, const BarcodeSymbol& symbol) {
  return {result, {SettingId::NONE, "", ""}, symbol.error_text};
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

// The message of a successful encoding: the dispatcher's warning, then the
// settings the symbology ignored.
std::string warnings_of(const BarcodeSymbol& symbol, const AskedLayout& asked, Face face) {
  std::vector<std::string> lines;
  std::string substitution = symbol.error_text;
  while (!substitution.empty() && substitution.back() == '\n') substitution.pop_back();
  if (substitution.starts_with("warning: ")) lines.push_back(substitution);
  for (std::string& warning : ignored_setting_warnings(symbol, asked, face)) lines.push_back(std::move(warning));
  return joined(lines);
}

// A document of a vector format, copied into a buffer from malloc.
bool vector_document(BarcodeSymbol& symbol, DWORD format, unsigned char*& bytes, std::size_t& size) {
  Drawing drawing;
  if (!lay_out_symbol(symbol, drawing)) return false;
  std::string document = format == FORMAT_SVG ? svg_document(drawing) : eps_document(drawing);
  bytes = static_cast<unsigned char*>(std::malloc(document.size() + 1));
  if (bytes == nullptr) return false;
  std::memcpy(bytes, document.data(), document.size());
  size = document.size();
  return true;
}

bool image_document(Workspace& workspace, DWORD format, unsigned char*& bytes, std::size_t& size) {
  HBITMAP bitmap = paint_symbol(workspace.symbol);
  if (bitmap == nullptr) return false;
  workspace.keep_bitmap(bitmap);
  TxImage picture;
  if (!picture_for_format(workspace.symbol, bitmap, format, picture)) return false;
  BYTE* buffer = nullptr;
  long length = 0;
  if (!picture.Encode(buffer, length, format)) return refuse_image(workspace.symbol, picture);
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
  symbol.error_text[0] = '\0';
  const bool number_refused = is_error(symbology_fate(symbol.symbology).result);
  if (!encode_workspace(workspace, mode.face == Face::COM ? "CodedText" : "data")) {
    SettingProblem problem = number_refused ? SettingProblem{SettingId::SYMBOLOGY, "refused", ""}
                                            : SettingProblem{SettingId::DATA, "refused by the symbology", ""};
    return {LabelResult::ENCODE, problem, symbol.error_text};
  }
  return {LabelResult::OK, {}, warnings_of(symbol, asked, mode.face)};
}

LabelOutcome encode_label_picture(Workspace& workspace, const LabelMode& mode, DWORD format, unsigned char*& bytes,
                                  std::size_t& size) {
  bytes = nullptr;
  size = 0;
  LabelOutcome outcome = encode_label(workspace, mode);
  if (outcome.result != LabelResult::OK) return outcome;
  if (workspace.symbol.transparent_back && format == FORMAT_BMP) {
    const SettingSpec& spec = setting_spec(SettingId::TRANSPARENT_BACK);
    outcome.message += std::string(outcome.message.empty() ? "" : "\n") + "warning: " +
                       (mode.face == Face::COM ? spec.property : spec.field) + " is ignored: BMP has no transparency";
  }
  bool vector = format == FORMAT_SVG || format == FORMAT_EPS;
  bool made = vector ? vector_document(workspace.symbol, format, bytes, size)
                     : image_document(workspace, format, bytes, size);
  if (made) return outcome;
  // A picture too large is the encoding's refusal; the rest the writer's.
  LabelResult result = std::string_view(workspace.symbol.error_text) == "error: image size out of range"
                           ? LabelResult::ENCODE
                           : LabelResult::PICTURE;
  return refused_by_record(result, workspace.symbol);
}
