// The native part of the tresslin package: the installed library's C
// interface, called with the interpreter lock released so that threads make
// labels at the same time. The Python side reads the keywords into C field
// names and values; this side fills the options record from them, by one
// table of fields.

#include <tresslin/tresslin.h>

#include <pybind11/pybind11.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace py = pybind11;

namespace {

// FLAG values are stored as 0 or 1 in the same int32_t members as numbers.
enum class FieldKind { NUMBER, FLAG, COLOR, TEXT };

// A settable field of tresslin_options; exactly one member pointer is set.
struct Field {
  const char* name;
  FieldKind kind;
  int32_t tresslin_options::*number;
  uint32_t tresslin_options::*color;
  const char* tresslin_options::*text;
};

// These helpers fill exactly the member pointer that matches their kind and leave the other two
// null.
constexpr Field number(const char* name, int32_t tresslin_options::*member) {
  return {name, FieldKind::NUMBER, member, nullptr, nullptr};
}
constexpr Field flag(const char* name, int32_t tresslin_options::*member) {
  return {name, FieldKind::FLAG, member, nullptr, nullptr};
}
constexpr Field color(const char* name, uint32_t tresslin_options::*member) {
  return {name, FieldKind::COLOR, nullptr, member, nullptr};
}
constexpr Field text(const char* name, const char* tresslin_options::*member) {
  return {name, FieldKind::TEXT, nullptr, nullptr, member};
}

// Every setting but the symbology and the data, which have arguments of
// their own.
constexpr Field FIELDS[] = {
    number("quiet_zone", &tresslin_options::quiet_zone),
    number("border_width", &tresslin_options::border_width),
    number("output_options", &tresslin_options::output_options),
    number("rotate_angle", &tresslin_options::rotate_angle),
    number("char_size", &tresslin_options::char_size),
    number("text_align", &tresslin_options::text_align),
    text("font_name", &tresslin_options::font_name),
    text("prefix", &tresslin_options::prefix),
    text("suffix", &tresslin_options::suffix),
    color("fore_color", &tresslin_options::fore_color),
    color("back_color", &tresslin_options::back_color),
    number("bar_height", &tresslin_options::bar_height),
    number("module_width", &tresslin_options::module_width),
    number("resolution", &tresslin_options::resolution),
    flag("transparent_back", &tresslin_options::transparent_back),
    flag("retail_layout", &tresslin_options::retail_layout),
    flag("gs1", &tresslin_options::gs1),
    number("ecc", &tresslin_options::ecc),
    number("version", &tresslin_options::version),
    number("mask", &tresslin_options::mask),
    number("eci", &tresslin_options::eci),
    flag("no_boost", &tresslin_options::no_boost),
    number("rows", &tresslin_options::rows),
    number("columns", &tresslin_options::columns),
    number("shape", &tresslin_options::shape),
    flag("dmre", &tresslin_options::dmre),
    number("row_height", &tresslin_options::row_height),
    number("mode", &tresslin_options::mode),
    text("primary", &tresslin_options::primary),
    number("layers", &tresslin_options::layers),
    number("form", &tresslin_options::form),
    number("segments", &tresslin_options::segments),
    flag("allow_empty", &tresslin_options::allow_empty),
    flag("lenient", &tresslin_options::lenient),
};

// Evaluated at compile time. TEXT_FIELD_COUNT sizes CallOptions' store so that each text field can
// own one string.
constexpr std::size_t count_of(FieldKind kind) {
  std::size_t count = 0;
  for (const Field& field : FIELDS) count += field.kind == kind ? 1 : 0;
  return count;
}

constexpr std::size_t TEXT_FIELD_COUNT = count_of(FieldKind::TEXT);
// The size of the buffer that the library writes its message into.
constexpr std::size_t MESSAGE_SIZE = 8192;

// These names are exported as the module's FIELDS, one per field.
const char* kind_name(FieldKind kind) {
  switch (kind) {
    case FieldKind::FLAG: return "flag";
    case FieldKind::COLOR: return "color";
    case FieldKind::TEXT: return "text";
    case FieldKind::NUMBER: break;
  }
  return "number";
}

const Field& field_named(std::string_view name) {
  for (const Field& field : FIELDS)
    if (name == field.name) return field;
  // An unknown keyword raises KeyError before the library is called.
  throw py::key_error("tresslin_options has no field " + std::string(name));
}

// The options of one call, with the texts they point to kept alive while
// the call runs without the interpreter lock.
class CallOptions {
 public:
  // Starts from the library's defaults, then applies the settings in the dict's order.
  CallOptions(int32_t symbology, const py::bytes& data, bool data_is_bytes, const py::dict& settings) {
    tresslin_options_init(&options_);
    options_.symbology = symbology;
    char* bytes = nullptr;
    Py_ssize_t length = 0;
    // The data points into the bytes object's own buffer, which stays alive because the caller
    // still holds that object for the whole call.
    PyBytes_AsStringAndSize(data.ptr(), &bytes, &length);
    options_.data = bytes;
    options_.data_length = static_cast<std::size_t>(length);
    options_.data_bytes = data_is_bytes ? 1 : 0;
    // Each key is read as a Python str.
    for (auto [key, value] : settings) set(field_named(key.cast<std::string_view>()), value);
  }

  const tresslin_options* get() const { return &options_; }

 private:
  // A value of the wrong type makes the cast throw, so the library is never called with a half-set
  // record.
  void set(const Field& field, py::handle value) {
    switch (field.kind) {
      case FieldKind::NUMBER: options_.*field.number = value.cast<int32_t>(); break;
      case FieldKind::FLAG: options_.*field.number = value.cast<bool>() ? 1 : 0; break;
      case FieldKind::COLOR: options_.*field.color = value.cast<uint32_t>(); break;
      case FieldKind::TEXT:
        // Dict keys are unique and the field names are distinct, so each text field is set at most
        // once and texts_used_ never passes TEXT_FIELD_COUNT. The strings live in a fixed array,
        // so their c_str pointers do not move while the call runs.
        texts_[texts_used_] = value.cast<std::string>();
        options_.*field.text = texts_[texts_used_++].c_str();
        break;
    }
  }

  // The record points into texts_ and into the data's buffer, so it is valid only while this
  // object and the data live.
  tresslin_options options_;
  std::array<std::string, TEXT_FIELD_COUNT> texts_;
  std::size_t texts_used_ = 0;
};

// What a call gave: the C result, its message, and the setting and rule of
// a refusal, read on the thread that made the call.
struct CallResult {
  // Only the message's first byte is cleared: the library writes it whole,
  // and clearing all of it would hold the interpreter lock for nothing.
  CallResult() { message[0] = '\0'; }

  // Set from the library's return value.
  int code = TRESSLIN_OK;
  char message[MESSAGE_SIZE];
  std::string setting;
  std::string rule;

  // Copies the library's last setting and rule into strings before the interpreter lock is taken
  // again.
  void note_refusal() {
    setting = tresslin_last_setting();
    rule = tresslin_last_rule();
  }

  // The tuple order is code, result, message, setting, rule.
  py::tuple with(py::object made) const {
    return py::make_tuple(code, std::move(made), py::str(message), py::str(setting), py::str(rule));
  }
};

py::tuple encode(int32_t symbology, const py::bytes& data, bool data_is_bytes, int format, const py::dict& settings) {
  // The options are built while the interpreter lock is held, because building them reads Python
  // objects. Only the library call and the reading of the refusal run without the lock.
  CallOptions options(symbology, data, data_is_bytes, settings);
  CallResult result;
  unsigned char* picture = nullptr;
  std::size_t size = 0;
  {
    py::gil_scoped_release unlocked;
    result.code = tresslin_encode(options.get(), static_cast<tresslin_format>(format), &picture, &size,
                                  result.message, sizeof result.message);
    result.note_refusal();
  }
  // The picture is taken into ownership on every path, before any result is built, so
  // tresslin_free releases it even if building the bytes object throws.
  std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(picture, tresslin_free);
  if (result.code != TRESSLIN_OK) return result.with(py::none());
  return result.with(py::bytes(reinterpret_cast<const char*>(owned.get()), size));
}

py::dict modules_dict(const tresslin_modules& modules) {
  py::list rows;
  py::list heights;
  for (int32_t r = 0; r < modules.row_count; ++r) {
    // Each row becomes a str of width bytes, and row_heights lists one height per row in the same
    // order.
    rows.append(py::str(modules.rows[r], static_cast<std::size_t>(modules.width)));
    heights.append(modules.row_heights[r]);
  }
  py::dict made;
  made["rows"] = rows;
  made["row_heights"] = heights;
  made["text"] = py::str(modules.text);
  made["shape"] = py::str(modules.shape);
  made["symbology"] = modules.symbology;
  made["width"] = modules.width;
  return made;
}

py::tuple modules(int32_t symbology, const py::bytes& data, bool data_is_bytes, const py::dict& settings) {
  // Follows the same pattern as encode, with the module record released by tresslin_modules_free.
  CallOptions options(symbology, data, data_is_bytes, settings);
  CallResult result;
  tresslin_modules* made = nullptr;
  {
    py::gil_scoped_release unlocked;
    result.code = tresslin_encode_modules(options.get(), &made, result.message, sizeof result.message);
    result.note_refusal();
  }
  std::unique_ptr<tresslin_modules, void (*)(tresslin_modules*)> owned(made, tresslin_modules_free);
  if (result.code != TRESSLIN_OK) return result.with(py::none());
  return result.with(modules_dict(*owned));
}

py::object symbology_by_name(const std::string& name) {
  int32_t number = 0;
  int32_t gs1 = 0;
  // None for an unknown name; otherwise the number and whether the name asks for GS1 data, as a
  // bool.
  if (tresslin_symbology_by_name(name.c_str(), &number, &gs1) != TRESSLIN_OK) return py::none();
  return py::make_tuple(number, gs1 != 0);
}

py::list symbologies() {
  std::size_t count = 0;
  const tresslin_symbology* table = tresslin_symbologies(&count);
  py::list rows;
  for (std::size_t i = 0; i < count; ++i) {
    py::list aliases;
    // Each symbology's alias list ends at a null pointer.
    for (const char* const* alias = table[i].aliases; *alias != nullptr; ++alias) aliases.append(py::str(*alias));
    py::dict row;
    row["number"] = table[i].number;
    row["name"] = py::str(table[i].name);
    row["title"] = py::str(table[i].title);
    row["aliases"] = aliases;
    row["rule"] = py::str(table[i].rule);
    rows.append(row);
  }
  return rows;
}

py::dict field_kinds() {
  py::dict kinds;
  for (const Field& field : FIELDS) kinds[field.name] = kind_name(field.kind);
  return kinds;
}

}  // namespace

PYBIND11_MODULE(_native, m) {
  m.doc() = "The C interface of the installed Tresslin library; use the tresslin package instead.";
  m.def("encode", &encode, py::arg("symbology"), py::arg("data"), py::arg("data_is_bytes"), py::arg("format"),
        py::arg("settings"),
        "Encodes a label into a picture: (code, bytes or None, message, setting, rule).");
  m.def("modules", &modules, py::arg("symbology"), py::arg("data"), py::arg("data_is_bytes"), py::arg("settings"),
        "Encodes a label into rows of modules: (code, dict or None, message, setting, rule).");
  m.def("symbology_by_name", &symbology_by_name, py::arg("name"),
        "The number of a symbology name and whether the name asks for GS1 data; None when no symbology has it.");
  m.def("symbologies", &symbologies, "The symbology table, one dict a row.");
  // version is bound directly, without releasing the interpreter lock.
  m.def("version", &tresslin_version, "The version of the library.");
  m.attr("FIELDS") = field_kinds();
  // Maps format names to their enum values as ints, which encode takes back as its format argument
  // and casts to tresslin_format.
  m.attr("FORMATS") = py::dict(py::arg("bmp") = static_cast<int>(TRESSLIN_BMP),
                               py::arg("gif") = static_cast<int>(TRESSLIN_GIF),
                               py::arg("png") = static_cast<int>(TRESSLIN_PNG),
                               py::arg("svg") = static_cast<int>(TRESSLIN_SVG),
                               py::arg("eps") = static_cast<int>(TRESSLIN_EPS));
}
