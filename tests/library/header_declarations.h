// What a set of public headers declares that a program can link to: every
// function, member function, constructor, destructor and static data member,
// read from the headers' text by a small parser of declarations.
//
// The parser knows the shapes the public headers are written in: namespaces,
// extern "C" blocks, classes and structs (nested too), access labels,
// function bodies and constructor initialiser lists, names in parentheses
// ("COLORREF(RGB)(BYTE r, ...)"), operators, default arguments. It skips
// what declares nothing to link: types (enums, aliases, forward
// declarations), templates, friends, pure virtual, defaulted and deleted
// functions, data members and constants.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Declaration {
  enum class Kind {
    function,         // at namespace scope, or a static member function
    member_function,  // virtual or not
    constructor,
    destructor,
    data,  // a static data member, or an extern variable
  };
  Kind kind;
  std::string name;        // "Draw", "operator=", "RGB"
  std::string result;      // return or data type; empty for constructors and destructors
  std::string parameters;  // "HDC dc, long x": names kept, default arguments dropped
  std::string qualifiers;  // after the parameters: "const", "noexcept", ...
};

struct DeclaredScope {
  enum class Kind { global, name_space, class_type };
  Kind kind = Kind::global;
  std::string name;
  std::vector<Declaration> declarations;
  std::vector<DeclaredScope> scopes;
};

// Adds what one header declares to root (namespaces met again are merged).
// Throws std::runtime_error naming the place when the text does not parse.
void add_declarations(std::string_view header_text, DeclaredScope& root);

// The classes declared in the scope and below it, qualified ("TxImage",
// "Outer::Inner").
std::vector<std::string> class_names(const DeclaredScope& scope);

// Every declaration below the scope, as "Scope::name(parameters) qualifiers".
std::vector<std::string> declaration_names(const DeclaredScope& scope);
