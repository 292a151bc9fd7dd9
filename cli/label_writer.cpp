// Writing pictures through the component's IEncodeService, one request at a
// time on one object.
#include "cli/label_writer.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "cli/com_host.h"
#include "platform/com/bstr.h"

namespace {

constexpr int OUTPUT_BIND = 2;
constexpr int OUTPUT_BOX = 4;

// A property put of a request, made through the interface's table; put is
// empty when the value does not fit the property's type.
struct Property {
  const char* name;
  std::function<HRESULT(IEncodeService&)> put;
};

using ShortPut = HRESULT (IEncodeService::*)(SHORT);
using ColorPut = HRESULT (IEncodeService::*)(OLE_COLOR);
using FlagPut = HRESULT (IEncodeService::*)(VARIANT_BOOL);
using TextPut = HRESULT (IEncodeService::*)(BSTR);

// The property puts of a request, in the order of the interface.
class PropertyList {
 public:
  explicit PropertyList(const EncodeRequest& request) {
    number("Symbology", request.symbology, &IEncodeService::put_Symbology);
    number("WhiteSpaceWidth", request.whitespace, &IEncodeService::put_WhiteSpaceWidth);
    number("BorderWidth", request.border, &IEncodeService::put_BorderWidth);
    if (request.bind || request.box)
      number("OutputOptions", request.box ? OUTPUT_BOX : OUTPUT_BIND, &IEncodeService::put_OutputOptions);
    number("RotateAngle", request.rotate, &IEncodeService::put_RotateAngle);
    if (request.text_place || request.text_alignment) {
      const LONG align = request.text_place.value_or(0) | request.text_alignment.value_or(0);
      items.push_back({"TextAlign", [align](IEncodeService& s) { return s.put_TextAlign(align); }});
    }
    number("CharSize", request.char_size, &IEncodeService::put_CharSize);
    text("CharSet", request.font, &IEncodeService::put_CharSet);
    text("CodedText", request.data, &IEncodeService::put_CodedText);
    text("Prefix", request.prefix, &IEncodeService::put_Prefix);
    text("Surfix", request.suffix, &IEncodeService::put_Surfix);
    color("ForeColor", request.fore_color, &IEncodeService::put_ForeColor);
    color("BackColor", request.back_color, &IEncodeService::put_BackColor);
    number("BarHeight", request.bar_height, &IEncodeService::put_BarHeight);
    number("ModuleWidth", request.scale, &IEncodeService::put_ModuleWidth);
    number("Resolution", request.dpi, &IEncodeService::put_Resolution);
    if (request.transparent) flag("TransparentBack", &IEncodeService::put_TransparentBack);
    if (request.retail) flag("RetailLayout", &IEncodeService::put_RetailLayout);
  }

  std::vector<Property> items;

 private:
  void number(const char* name, std::optional<int> value, ShortPut put) {
    if (!value) return;
    const int given = *value;
    if (given < SHRT_MIN || given > SHRT_MAX) {
      items.push_back({name, nullptr});
      return;
    }
    items.push_back({name, [put, given](IEncodeService& s) { return (s.*put)(static_cast<SHORT>(given)); }});
  }
  void color(const char* name, std::optional<COLORREF> value, ColorPut put) {
    if (value) items.push_back({name, [put, given = *value](IEncodeService& s) { return (s.*put)(given); }});
  }
  void flag(const char* name, FlagPut put) {
    items.push_back({name, [put](IEncodeService& s) { return (s.*put)(VARIANT_TRUE); }});
  }
  // The request's texts were checked to be UTF-8 that fits its field.
  void text(const char* name, const std::optional<std::string>& value, TextPut put) {
    std::optional<std::u16string> wide = value ? utf16_from_utf8(*value) : std::nullopt;
    if (!wide) return;
    items.push_back({name, [put, wide = std::move(*wide)](IEncodeService& s) { return put_text(s, put, wide); }});
  }
  static HRESULT put_text(IEncodeService& service, TextPut put, std::u16string_view text) {
    BSTR value = bstr_from(text);
    if (value == nullptr) return E_OUTOFMEMORY;
    HRESULT hr = (service.*put)(value);
    SysFreeString(value);
    return hr;
  }
};

// The object's ErrorText as UTF-8; empty when it cannot be read.
std::string error_text(IEncodeService& service) {
  BSTR text = nullptr;
  std::string message;
  if (SUCCEEDED(service.get_ErrorText(&text))) message = utf8_from_utf16(bstr_view(text)).value_or("");
  SysFreeString(text);
  return message;
}

// Runs the script on the object for one file name.
LabelResult run_script(IEncodeService& service, const PropertyList& properties, const std::string& file) {
  LONG result = 0;
  HRESULT hr = service.InitWorkspace(&result);
  if (FAILED(hr)) return {false, "InitWorkspace failed: " + hresult_text(hr)};
  for (const Property& property : properties.items) {
    if (!property.put) return {false, std::string(property.name) + " cannot be set: " + hresult_text(DISP_E_OVERFLOW)};
    // A refused value is explained by Encode2File's ErrorText below.
    property.put(service);
  }
  std::optional<std::u16string> wide = utf16_from_utf8(file);
  BSTR name = wide ? bstr_from(*wide) : nullptr;
  if (name == nullptr) return {false, file + ": the file name is not valid UTF-8"};
  hr = service.Encode2File(name, &result);
  SysFreeString(name);
  if (FAILED(hr)) return {false, "Encode2File failed: " + hresult_text(hr)};
  bool written = result == 1;
  std::string message = error_text(service);
  LONG freed = 0;
  service.FreeWorkspace(&freed);
  if (!written && message.empty()) message = "the picture was not written";
  return {written, message};
}

// A component message without its "error: " label.
std::string without_severity(const std::string& message) {
  return message.starts_with("error: ") ? message.substr(7) : message;
}

}  // namespace

LabelWriter::LabelWriter(IEncodeService* object) : object_(object) {}

LabelWriter::~LabelWriter() {
  if (!staging_folder_.empty()) ::rmdir(staging_folder_.c_str());
  object_->Release();
}

const std::string& LabelWriter::staging_folder() {
  if (staging_folder_.empty()) {
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern =
        std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") + "/tresslin-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) staging_folder_ = pattern;
  }
  return staging_folder_;
}

// The path is looked at only when the picture was not written: a label that
// is written costs no lookups of its own, and one that is not is reported
// with the system's reason when the path is at fault.
LabelResult LabelWriter::write(const EncodeRequest& request, const OutputTarget& target) {
  std::string shown = target.path == "-" ? "standard output" : target.path;
  PropertyList properties(request);
  std::string file = target.path;
  if (target.staged) {
    if (staging_folder().empty()) return {false, std::string("cannot make a staging folder: ") + std::strerror(errno)};
    file = staging_folder_ + "/picture." + extension_of(target.format);
  }
  LabelResult result = run_script(*object_, properties, file);
  std::string reason;
  if (result.written && target.staged && !deliver_staged(file, target, reason)) result = {false, reason};
  if (!result.written) {
    const std::string path_fault = target.staged ? "" : unwritable_reason(target);
    result.message = "cannot write " + shown + ": " + (path_fault.empty() ? without_severity(result.message) : path_fault);
  }
  if (target.staged) ::unlink(file.c_str());
  return result;
}
