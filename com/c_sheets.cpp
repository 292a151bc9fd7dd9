// The label sheets of the C interface: a PDF document of sheets, each label
// made as tresslin_encode makes it and placed on the sheet by its drawing.
// It draws through libharu, so it is part of the module and of the
// dynamically linked programs only.

#include <tresslin/tresslin.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "com/c_options.h"
#include "com/label_encoding.h"
#include "render/label_sheets.h"
#include "render/layout.h"
#include "render/sheet_document.h"

// The handle a caller holds between tresslin_sheet_begin and tresslin_sheet_free. It owns the
// SheetDocument, which is built from the chosen sheet, the start value and the dpi. The document
// reports a bad start through error() rather than by failing to construct.
struct tresslin_sheet {
  explicit tresslin_sheet(const SheetGeometry& geometry, int start, int dpi) : document(geometry, start, dpi) {}
  SheetDocument document;
};

namespace {

// A sheet failure names no refused setting: the SettingId is NONE and both names are empty, so
// finish keeps nothing for tresslin_last_setting.
LabelOutcome sheet_refusal(std::string text) {
  return {LabelResult::ENCODE, {SettingId::NONE, "", ""}, "error: " + std::move(text)};
}

// One line per sheet, in the order label_sheets gives them, each ended by a newline.
std::string sheet_table() {
  std::string lines;
  for (const LabelSheet& sheet : label_sheets()) lines += label_sheet_line(sheet) + "\n";
  return lines;
}

}  // namespace

extern "C" const char* tresslin_sheet_list(void) {
  // Built once on the first call. The returned pointer stays valid for the life of the program and
  // must not be freed by the caller.
  static const std::string table = sheet_table();
  return table.c_str();
}

extern "C" int tresslin_sheet_begin(const char* sheet, int32_t start, int32_t dpi, tresslin_sheet** out,
                                    char* message, size_t message_size) {
  // Cleared first so that every failing path below leaves the caller holding null.
  if (out != nullptr) *out = nullptr;
  if (sheet == nullptr || out == nullptr)
    return finish(argument_error("sheet and out must not be null"), message, message_size);
  SheetChoice choice = choose_sheet(sheet);
  if (!choice.geometry) return finish(argument_error(choice.error), message, message_size);
  auto made = std::make_unique<tresslin_sheet>(*choice.geometry, start, dpi);
  // The handle is released to the caller only after the document reports no error. On this early
  // return the unique_ptr deletes it.
  if (!made->document.error().empty()) return finish(argument_error(made->document.error()), message, message_size);
  *out = made.release();
  return finish({}, message, message_size);
}

extern "C" int tresslin_sheet_add(tresslin_sheet* sheet, const tresslin_options* given, char* message,
                                  size_t message_size) {
  if (sheet == nullptr || given == nullptr)
    return finish(argument_error("sheet and options must not be null"), message, message_size);
  tresslin_options options;
  // read_options lays the caller's record over the defaults, so an older, shorter record still
  // works. It fails only when size was never set.
  if (!read_options(given, options))
    return finish(argument_error("options.size is not set: call tresslin_options_init"), message, message_size);
  Workspace workspace;
  // A setting refused here returns its outcome, and finish keeps the setting and rule for
  // tresslin_last_setting.
  if (std::optional<LabelOutcome> refused = fill_workspace(options, workspace))
    return finish(*refused, message, message_size);
  LabelOutcome outcome = encode_label(workspace, mode_of(options));
  // An OK outcome may still carry a warning message. It is kept and returned at the end, after the
  // label is placed.
  if (outcome.result != LabelResult::OK) return finish(outcome, message, message_size);
  Drawing drawing;
  if (!lay_out_symbol(workspace.symbol, drawing))
    return finish({LabelResult::ENCODE, {}, workspace.symbol.error_text}, message, message_size);
  if (!sheet->document.add_label(drawing)) return finish(sheet_refusal(sheet->document.error()), message, message_size);
  return finish(outcome, message, message_size);
}

extern "C" int tresslin_sheet_finish(tresslin_sheet* sheet, unsigned char** out, size_t* out_size, char* message,
                                     size_t message_size) {
  // Both outputs are cleared before any check, so a failed call never leaves stale values.
  if (out != nullptr) *out = nullptr;
  if (out_size != nullptr) *out_size = 0;
  if (sheet == nullptr || out == nullptr || out_size == nullptr)
    return finish(argument_error("sheet, out and out_size must not be null"), message, message_size);
  std::string document;
  if (!sheet->document.finish(document)) return finish(sheet_refusal(sheet->document.error()), message, message_size);
  *out = static_cast<unsigned char*>(std::malloc(document.size() + 1));
  // Running out of memory is reported with the PICTURE result, not ENCODE.
  if (*out == nullptr) return finish({LabelResult::PICTURE, {}, "error: out of memory"}, message, message_size);
  std::memcpy(*out, document.data(), document.size());
  *out_size = document.size();
  return finish({}, message, message_size);
}

// Deleting null does nothing, so freeing a handle that begin never set is allowed.
extern "C" void tresslin_sheet_free(tresslin_sheet* sheet) { delete sheet; }
