// Reads the interface-definition subset described in typelib.h.
#include <cstdlib>
#include <vector>

#include "platform/com/typelib.h"

namespace {

struct TypeName {
  const char* name;
  VARTYPE type;
};
// HRESULT is listed so it is recognised as a type, but parameter_declaration rejects it as a
// parameter.
constexpr TypeName TYPE_NAMES[] = {
    {"long", VT_I4},      {"short", VT_I2},     {"int", VT_INT},         {"char", VT_I1},
    {"BYTE", VT_UI1},     {"BSTR", VT_BSTR},    {"OLE_COLOR", VT_UI4},   {"VARIANT_BOOL", VT_BOOL},
    {"double", VT_R8},    {"float", VT_R4},     {"VARIANT", VT_VARIANT}, {"IUnknown", VT_UNKNOWN},
    {"IDispatch", VT_DISPATCH}, {"HRESULT", VT_HRESULT},
};
// Used only after the word "unsigned"; each entry gives the unsigned counterpart of the signed
// name.
constexpr TypeName UNSIGNED_TYPE_NAMES[] = {
    {"long", VT_UI4}, {"short", VT_UI2}, {"int", VT_UINT}, {"char", VT_UI1},
};

// Slots of the base interfaces before an interface's own methods.
constexpr int IUNKNOWN_SLOTS = 3;
constexpr int IDISPATCH_SLOTS = 7;

// The attributes in one pair of brackets, in their order; a name given
// twice keeps its last argument. A handful each, so a list is searched.
// Clearing keeps the arguments' memory: a parser reuses one list for every
// method and one for every parameter.
class Attributes {
 public:
  // Items beyond used_ keep their strings, so their capacity is reused by argument_of.
  void clear() { used_ = 0; }
  // The argument of name, emptied, to be filled.
  std::string& argument_of(std::string_view name) {
    // The names are views into the parsed source text, so the source must outlive the list.
    const std::size_t at = position(name);
    if (at == used_) {
      if (used_ == items_.size()) items_.emplace_back();
      items_[used_++].first = name;
    }
    // Clearing here makes a repeated attribute keep its last argument: [id(1), id(2)] leaves one
    // item "id" with "2". An attribute written without parentheses ends up with an empty argument.
    items_[at].second.clear();
    return items_[at].second;
  }
  bool has(std::string_view name) const { return position(name) != used_; }
  // The argument of name, or null when it is absent.
  const std::string* find(std::string_view name) const {
    const std::size_t at = position(name);
    return at == used_ ? nullptr : &items_[at].second;
  }

 private:
  // The item of name among those in use; used_ when it is absent.
  std::size_t position(std::string_view name) const {
    std::size_t at = 0;
    while (at < used_ && items_[at].first != name) ++at;
    return at;
  }

  std::vector<std::pair<std::string_view, std::string>> items_;
  std::size_t used_ = 0;
};

// The character classes of the language, ASCII only and without the
// locale's lookups.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool is_word_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

class Parser {
 public:
  explicit Parser(std::string_view source) : source_(source) {}

  std::optional<LibraryInfo> parse_library(std::string* error) {
    LibraryInfo library;
    if (!library_block(library)) {
      if (error != nullptr) *error = "line " + std::to_string(line_) + ": " + message_;
      return std::nullopt;
    }
    return library;
  }

 private:
  std::string_view source_;
  std::size_t at_ = 0;
  int line_ = 1;
  std::string message_;
  Attributes method_attributes_;
  Attributes parameter_attributes_;

  // Keeps only the first message, so later failures while unwinding do not overwrite the cause. It
  // always returns false, so it can end a chain joined by ||.
  bool failure(const std::string& message) {
    if (message_.empty()) message_ = message;
    return false;
  }

  void skip_blanks() {
    while (at_ < source_.size()) {
      char c = source_[at_];
      if (c == '\n') {
        ++line_;
        ++at_;
      } else if (is_blank(c)) {
        ++at_;
      } else if (c != '/') {
        return;
      } else if (next_is('/')) {
        while (at_ < source_.size() && source_[at_] != '\n') ++at_;
      } else if (next_is('*')) {
        std::size_t end = source_.find("*/", at_ + 2);
        end = end == std::string_view::npos ? source_.size() : end + 2;
        for (; at_ < end; ++at_)
          if (source_[at_] == '\n') ++line_;
      } else {
        return;
      }
    }
  }

  // Whether the character after the current one is c.
  bool next_is(char c) const { return at_ + 1 < source_.size() && source_[at_ + 1] == c; }

  bool peek(char c) {
    skip_blanks();
    return at_ < source_.size() && source_[at_] == c;
  }

  bool accept(char c) {
    if (!peek(c)) return false;
    ++at_;
    return true;
  }

  bool expect(char c) { return accept(c) || failure(std::string("expected '") + c + "'"); }

  // May return an empty view when the next character is not a word character; callers check for
  // empty.
  std::string_view identifier() {
    skip_blanks();
    std::size_t start = at_;
    while (at_ < source_.size() && is_word_character(source_[at_])) ++at_;
    return source_.substr(start, at_ - start);
  }

  // On a mismatch, both the position and the line are restored, so the reported line is where the
  // word was expected.
  bool expect_word(const char* word) {
    std::size_t start = at_;
    int line = line_;
    if (identifier() == word) return true;
    at_ = start;
    line_ = line;
    return failure(std::string("expected '") + word + "'");
  }

  bool next_word_is(const char* word) {
    std::size_t start = at_;
    int line = line_;
    bool found = identifier() == word;
    at_ = start;
    line_ = line;
    return found;
  }

  // A string literal with \" and \\ escapes.
  bool string_literal(std::string& out) {
    if (!expect('"')) return false;
    out.clear();
    while (at_ < source_.size() && source_[at_] != '"') {
      char c = source_[at_++];
      if (c == '\n') return failure("unterminated string");
      if (c == '\\' && at_ < source_.size()) c = source_[at_++];
      out.push_back(c);
    }
    return expect('"');
  }

  // The raw text of an attribute's argument, up to the closing parenthesis.
  bool attribute_argument(std::string& out) {
    skip_blanks();
    if (peek('"')) return string_literal(out) && expect(')');
    std::size_t start = at_;
    while (at_ < source_.size() && source_[at_] != ')' && source_[at_] != '\n') ++at_;
    out.assign(source_.substr(start, at_ - start));
    while (!out.empty() && is_blank(out.back())) out.pop_back();
    return expect(')');
  }

  bool attributes(Attributes& out) {
    out.clear();
    // An absent bracket list is valid and leaves out empty.
    if (!accept('[')) return true;
    do {
      std::string_view name = identifier();
      if (name.empty()) return failure("expected an attribute");
      std::string& argument = out.argument_of(name);
      if (accept('(') && !attribute_argument(argument)) return false;
    } while (accept(','));
    return expect(']');
  }

  bool guid_attribute(const Attributes& attrs, GUID& out) {
    const std::string* found = attrs.find("uuid");
    if (found == nullptr) return failure("missing uuid");
    // The uuid is written without braces in the source; the braces are added for guid_from_string.
    std::optional<GUID> guid = guid_from_string("{" + *found + "}");
    if (!guid) return failure("malformed uuid " + *found);
    out = *guid;
    return true;
  }

  static std::string text_attribute(const Attributes& attrs, const char* name) {
    const std::string* found = attrs.find(name);
    return found == nullptr ? std::string() : *found;
  }

  bool number(const std::string& text, long& out) {
    char* end = nullptr;
    // Base 0 accepts decimal, 0x hexadecimal and leading-zero octal, so "0x60020000" works and
    // "08" fails. Empty text fails, since strtol then consumes nothing.
    out = std::strtol(text.c_str(), &end, 0);
    return (!text.empty() && *end == '\0') || failure("malformed number " + text);
  }

  bool library_block(LibraryInfo& library) {
    Attributes attrs;
    // The bracketed attributes come before the word library; uuid is required, while helpstring,
    // version and lcid are optional, with lcid defaulting to 0.
    if (!attributes(attrs) || !expect_word("library")) return false;
    library.name = std::string(identifier());
    if (library.name.empty()) return failure("expected the library's name");
    if (!guid_attribute(attrs, library.libid)) return false;
    library.help = text_attribute(attrs, "helpstring");
    if (!version(text_attribute(attrs, "version"), library.major_version, library.minor_version)) return false;
    long lcid = 0;
    if (const std::string* text = attrs.find("lcid"); text != nullptr && !number(*text, lcid)) return false;
    library.lcid = static_cast<LCID>(lcid);
    if (!expect('{')) return false;
    while (!accept('}')) {
      if (at_ >= source_.size()) return failure("unexpected end of the library");
      if (!library_item(library)) return false;
    }
    // A semicolon after the closing brace is optional; after it, only blanks and comments may
    // follow.
    accept(';');
    skip_blanks();
    return at_ == source_.size() || failure("text after the library");
  }

  bool version(const std::string& text, WORD& major, WORD& minor) {
    // "1.2" gives 1 and 2, "3" gives 3 and 0, and "1." fails on the empty minor part. An empty
    // version leaves both numbers as they were.
    if (text.empty()) return true;
    std::size_t dot = text.find('.');
    long high = 0, low = 0;
    if (!number(text.substr(0, dot), high)) return false;
    if (dot != std::string::npos && !number(text.substr(dot + 1), low)) return false;
    major = static_cast<WORD>(high);
    minor = static_cast<WORD>(low);
    return true;
  }

  bool library_item(LibraryInfo& library) {
    // This looks ahead without consuming, and identifier() then takes the word, because importlib
    // carries no attribute list.
    if (next_word_is("importlib")) {
      identifier();
      std::string name;
      if (!expect('(') || !string_literal(name) || !expect(')') || !expect(';')) return false;
      library.imports.push_back(name);
      return true;
    }
    Attributes attrs;
    if (!attributes(attrs)) return false;
    std::string_view kind = identifier();
    if (kind == "interface") return interface_block(attrs, library);
    if (kind == "coclass") return coclass_block(attrs, library);
    return failure("expected interface, coclass or importlib");
  }

  bool interface_block(const Attributes& attrs, LibraryInfo& library) {
    InterfaceInfo info;
    info.name = std::string(identifier());
    if (info.name.empty()) return failure("expected the interface's name");
    if (!guid_attribute(attrs, info.iid)) return false;
    info.help = text_attribute(attrs, "helpstring");
    // dual also implies the oleautomation and dispatchable flags.
    if (attrs.has("dual")) info.flags |= TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE;
    if (attrs.has("oleautomation")) info.flags |= TYPEFLAG_FOLEAUTOMATION;
    if (attrs.has("nonextensible")) info.flags |= TYPEFLAG_FNONEXTENSIBLE;
    if (attrs.has("hidden")) info.flags |= TYPEFLAG_FHIDDEN;
    if (!expect(':')) return false;
    info.base = std::string(identifier());
    int slot;
    // Only these two bases are accepted; they set the slot of the first method.
    if (info.base == "IDispatch")
      slot = IDISPATCH_SLOTS;
    else if (info.base == "IUnknown")
      slot = IUNKNOWN_SLOTS;
    else
      return failure("interfaces derive from IDispatch or IUnknown");
    if (!expect('{')) return false;
    while (!accept('}')) {
      if (at_ >= source_.size()) return failure("unexpected end of the interface");
      FunctionInfo function;
      if (!method(function)) return false;
      // Methods take consecutive slots in declaration order, which is the layout Invoke relies on
      // when it calls through the vtable.
      function.slot = slot++;
      info.functions.push_back(std::move(function));
    }
    if (!expect(';')) return false;
    library.interfaces.push_back(std::move(info));
    return true;
  }

  bool method(FunctionInfo& function) {
    // The list is reused for every method to keep its strings' memory; attributes() clears it on
    // entry.
    Attributes& attrs = method_attributes_;
    if (!attributes(attrs)) return false;
    // A method without an id keeps MEMBERID_NIL.
    long id = MEMBERID_NIL;
    if (const std::string* text = attrs.find("id"); text != nullptr && !number(*text, id)) return false;
    function.id = static_cast<MEMBERID>(id);
    function.help = text_attribute(attrs, "helpstring");
    // When several of these are given, propget wins over propput, which wins over propputref.
    function.kind = attrs.has("propget")      ? INVOKE_PROPERTYGET
                    : attrs.has("propput")    ? INVOKE_PROPERTYPUT
                    : attrs.has("propputref") ? INVOKE_PROPERTYPUTREF
                                              : INVOKE_FUNC;
    if (!expect_word("HRESULT")) return failure("methods return HRESULT");
    function.name = std::string(identifier());
    if (function.name.empty()) return failure("expected the method's name");
    if (!expect('(')) return false;
    if (!accept(')')) {
      do {
        ParameterInfo parameter;
        if (!parameter_declaration(parameter)) return false;
        function.parameters.push_back(std::move(parameter));
      } while (accept(','));
      if (!expect(')')) return false;
    }
    return expect(';');
  }

  bool parameter_declaration(ParameterInfo& parameter) {
    Attributes& attrs = parameter_attributes_;
    if (!attributes(attrs)) return false;
    if (attrs.has("in")) parameter.flags |= PARAMFLAG_FIN;
    if (attrs.has("out")) parameter.flags |= PARAMFLAG_FOUT;
    if (attrs.has("retval")) parameter.flags |= PARAMFLAG_FRETVAL;
    std::string_view type = identifier();
    bool found = false;
    if (type == "unsigned") {
      type = identifier();
      for (const TypeName& entry : UNSIGNED_TYPE_NAMES)
        if (type == entry.name) parameter.type = entry.type, found = true;
    } else {
      for (const TypeName& entry : TYPE_NAMES)
        if (type == entry.name) parameter.type = entry.type, found = true;
    }
    if (!found || parameter.type == VT_HRESULT) return failure("unknown parameter type " + std::string(type));
    // An interface type needs one '*' to be its own pointer; a second '*' makes it an out-style
    // pointer. So "IDispatch* p" is passed by value and "IDispatch** p" is a pointer parameter.
    bool interface_type = parameter.type == VT_UNKNOWN || parameter.type == VT_DISPATCH;
    if (interface_type && !expect('*')) return false;
    // For the other types, a single '*' marks a pointer parameter, as in "long* p".
    parameter.pointer = accept('*');
    if (accept('*')) return failure("one level of pointer at most");
    parameter.name = std::string(identifier());
    if (parameter.name.empty()) return failure("expected the parameter's name");
    // An out parameter needs a pointer, because Invoke writes through one.
    if ((parameter.flags & PARAMFLAG_FOUT) && !parameter.pointer) return failure("out parameters are pointers");
    return true;
  }

  bool coclass_block(const Attributes& attrs, LibraryInfo& library) {
    CoclassInfo info;
    info.name = std::string(identifier());
    if (info.name.empty()) return failure("expected the coclass's name");
    if (!guid_attribute(attrs, info.clsid)) return false;
    info.help = text_attribute(attrs, "helpstring");
    if (!expect('{')) return false;
    while (!accept('}')) {
      Attributes member;
      // Each member reads "[attributes] interface Name;". The names are not checked against the
      // library's interfaces.
      if (!attributes(member) || !expect_word("interface")) return false;
      std::string name(identifier());
      if (name.empty() || !expect(';')) return failure("expected an interface name");
      // When more than one member is marked default, the last one is kept.
      if (member.has("default")) info.default_interface = name;
      info.interfaces.push_back(name);
    }
    if (!expect(';')) return false;
    library.coclasses.push_back(std::move(info));
    return true;
  }
};

}  // namespace

std::optional<LibraryInfo> parse_type_library(std::string_view source, std::string* error) {
  // A fresh parser for each call, so there is no state, position or message shared between
  // sources.
  return Parser(source).parse_library(error);
}
