#include "tests/library/declaration_program.h"

namespace {

// fake<T>() is a value of any parameter type, for calls that are compiled
// and linked but never made; keep() makes the compiler materialise a value.
constexpr const char* PREAMBLE = R"(
#include <new>
#include <type_traits>
#include <utility>

template <class T>
T fake() {
  static std::remove_reference_t<T>* object;
  if constexpr (std::is_lvalue_reference_v<T>) {
    return *object;
  } else {
    return static_cast<T>(std::move(*object));
  }
}

template <class T>
void keep(const T& value) {
  asm volatile("" : : "r"(&value) : "memory");
}
)";

std::string probe_name(const DeclaredScope& type) { return "uses_of_" + type.name; }

bool declares_anything(const DeclaredScope& scope) {
  if (!scope.declarations.empty()) return true;
  for (const DeclaredScope& inner : scope.scopes)
    if (declares_anything(inner)) return true;
  return false;
}

// A call of member d of owner with a fake value for each parameter.
std::string member_call(const Declaration& d, const std::string& owner) {
  const bool is_const = d.qualifiers.find("const") != std::string::npos;
  std::string object = "*fake<" + std::string(is_const ? "const " : "") + owner + "*>()";
  if (d.qualifiers.find("&&") != std::string::npos) object = "std::move(" + object + ")";
  return "  []<class... A>(void (*)(A...)) { (" + object + ")." + owner + "::" + d.name +
         "(fake<A>()...); }(static_cast<void (*)(" + d.parameters + ")>(nullptr));\n";
}

// The statement that uses d; owner is its class, empty at namespace scope.
std::string use_of(const Declaration& d, const std::string& owner) {
  const std::string qualified = owner.empty() ? d.name : owner + "::" + d.name;
  switch (d.kind) {
    case Declaration::Kind::function:
      return "  keep(static_cast<" + d.result + " (*)(" + d.parameters + ") " + d.qualifiers + ">(&" + qualified +
             "));\n";
    case Declaration::Kind::member_function:
      return member_call(d, owner);
    case Declaration::Kind::destructor:
      return "  fake<" + owner + "*>()->" + owner + "::" + d.name + "();\n";
    case Declaration::Kind::data:
      return "  keep(&" + qualified + ");\n";
    case Declaration::Kind::constructor:
      break;  // through the derived class's constructor, see probe_of
  }
  return "";
}

class ProgramWriter {
 public:
  std::string program(const DeclaredScope& root, const std::vector<std::string>& headers) {
    std::string text = "// Uses every declaration of the installed headers; built to be linked.\n";
    for (const std::string& header : headers) text += "#include <" + header + ">\n";
    text += PREAMBLE;
    text += namespace_uses(root, "use_every_declaration");
    return text + instantiations_ + "\nint main() { return 0; }\n";
  }

 private:
  // The class's probe: derived from it, with a constructor template that
  // passes fake values to each constructor of the class (instantiated at
  // namespace scope, where the constructor's parameter types are looked up
  // in the probe) and a function that makes the other uses.
  std::string probe_of(const DeclaredScope& type, const std::string& path) {
    const std::string name = probe_name(type);
    std::string text = "struct " + name + " : " + type.name + " {\n";
    std::string body;
    for (const DeclaredScope& inner : type.scopes) {
      if (inner.kind != DeclaredScope::Kind::class_type || !declares_anything(inner)) continue;
      text += probe_of(inner, path + name + "::");
      body += "  " + probe_name(inner) + "::use_declarations();\n";
    }
    bool constructors = false;
    for (const Declaration& d : type.declarations) {
      body += use_of(d, type.name);
      if (d.kind != Declaration::Kind::constructor) continue;
      constructors = true;
      instantiations_ += "template " + path + name + "::" + name + "(void (*)(" + d.parameters + "));\n";
    }
    if (constructors)
      text += "template <class... A>\n" + name + "(void (*)(A...)) : " + type.name + "(fake<A>()...) {}\n";
    return text + "static void use_declarations() {\n" + body + "}\n};\n";
  }

  std::string namespace_uses(const DeclaredScope& scope, const std::string& function) {
    std::string text;
    std::string body;
    for (const DeclaredScope& inner : scope.scopes) {
      if (!declares_anything(inner)) continue;
      if (inner.kind == DeclaredScope::Kind::class_type) {
        text += probe_of(inner, path_);
        body += "  " + path_ + probe_name(inner) + "::use_declarations();\n";
      } else {
        const std::string outer = path_;
        path_ += inner.name + "::";
        text += "namespace " + inner.name + " {\n" + namespace_uses(inner, "use_declarations") + "}\n";
        body += "  " + path_ + "use_declarations();\n";
        path_ = outer;
      }
    }
    for (const Declaration& d : scope.declarations) body += use_of(d, "");
    return text + "void " + function + "() {\n" + body + "}\n";
  }

  std::string path_;  // of the namespace being written: "" or "N::"
  std::string instantiations_;
};

}  // namespace

std::string program_using_every_declaration(const DeclaredScope& root, const std::vector<std::string>& headers) {
  return ProgramWriter().program(root, headers);
}
