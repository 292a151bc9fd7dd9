// Writing pictures through the component's IDispatch, one request at a time
// on one object.
#include "cli/label_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cli/automation_client.h"
#include "cli/com_host.h"

namespace {

constexpr int OUTPUT_BIND = 2;
constexpr int OUTPUT_BOX = 4;

struct Property {
  const char16_t* name;
  VARIANT value;
};

// The property puts of a request, in the order of the interface; each value
// is handed over when it is put, and whatever is left is freed with the list.
class PropertyList {
 public:
  explicit PropertyList(const EncodeRequest& request) {
    number(u"Symbology", request.symbology);
    number(u"WhiteSpaceWidth", request.whitespace);
    number(u"BorderWidth", request.border);
    if (request.bind || request.box) number(u"OutputOptions", request.box ? OUTPUT_BOX : OUTPUT_BIND);
    number(u"RotateAngle", request.rotate);
    if (request.text_place || request.text_alignment)
      number(u"TextAlign", request.text_place.value_or(0) | request.text_alignment.value_or(0));
    number(u"CharSize", request.char_size);
    text(u"CharSet", request.font);
    text(u"CodedText", request.data);
    text(u"Prefix", request.prefix);
    text(u"Surfix", request.suffix);
    if (request.fore_color) number(u"ForeColor", static_cast<LONG>(*request.fore_color));
    if (request.back_color) number(u"BackColor", static_cast<LONG>(*request.back_color));
    number(u"BarHeight", request.bar_height);
    number(u"ModuleWidth", request.scale);
    number(u"Resolution", request.dpi);
    if (request.transparent) number(u"TransparentBack", 1);
    if (request.retail) number(u"RetailLayout", 1);
  }
  PropertyList(const PropertyList&) = delete;
  PropertyList& operator=(const PropertyList&) = delete;
  ~PropertyList() {
    for (Property& property : items) VariantClear(&property.value);
  }

  std::vector<Property> items;

 private:
  void number(const char16_t* name, std::optional<int> value) {
    if (value) items.push_back({name, long_value(*value)});
  }
  // The request's texts were checked to be UTF-8 that fits its field.
  void text(const char16_t* name, const std::optional<std::string>& value) {
    VARIANT converted;
    if (value && text_value(*value, converted)) items.push_back({name, converted});
  }
};

std::string name_of(const char16_t* name) { return std::string(name, name + std::char_traits<char16_t>::length(name)); }

// Runs the script on the object for one file name.
LabelResult run_script(const AutomationClient& service, PropertyList& properties, const std::string& file) {
  VARIANT result;
  HRESULT hr = service.call(u"InitWorkspace", {}, result);
  if (FAILED(hr)) return {false, "InitWorkspace failed: " + hresult_text(hr)};
  for (Property& property : properties.items) {
    hr = service.put(property.name, property.value);
    VariantInit(&property.value);
    // A refused text is explained by Encode2File's ErrorText below.
    if (FAILED(hr) && hr != DISP_E_EXCEPTION)
      return {false, name_of(property.name) + " cannot be set: " + hresult_text(hr)};
  }
  VARIANT name;
  if (!text_value(file, name)) return {false, file + ": the file name is not valid UTF-8"};
  hr = service.call(u"Encode2File", {name}, result);
  if (FAILED(hr)) return {false, "Encode2File failed: " + hresult_text(hr)};
  bool written = result.vt == VT_I4 && result.lVal == 1;
  std::string message = service.text(u"ErrorText");
  VARIANT freed;
  service.call(u"FreeWorkspace", {}, freed);
  if (!written && message.empty()) message = "the picture was not written";
  return {written, message};
}

// A component message without its "error: " label.
std::string without_severity(const std::string& message) {
  return message.starts_with("error: ") ? message.substr(7) : message;
}

}  // namespace

LabelWriter::LabelWriter(IDispatch* object) : object_(object) {}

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
  AutomationClient service(object_);
  std::string file = target.path;
  if (target.staged) {
    if (staging_folder().empty()) return {false, std::string("cannot make a staging folder: ") + std::strerror(errno)};
    file = staging_folder_ + "/picture." + extension_of(target.format);
  }
  LabelResult result = run_script(service, properties, file);
  std::string reason;
  if (result.written && target.staged && !deliver_staged(file, target, reason)) result = {false, reason};
  if (!result.written) {
    const std::string path_fault = target.staged ? "" : unwritable_reason(target);
    result.message = "cannot write " + shown + ": " + (path_fault.empty() ? without_severity(result.message) : path_fault);
  }
  if (target.staged) ::unlink(file.c_str());
  return result;
}
