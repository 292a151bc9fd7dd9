// The program generated from a header links only when every declaration has
// its definition, whatever its shape: a constructor of an abstract class,
// members that take the class's nested types, protected and static members,
// operators, a name in parentheses in a namespace.

#include "tests/library/declaration_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/support/shell_command.h"

namespace {

// Each declaration is a shape the generator must handle: a constructor of a class made abstract by
// Area, members taking the nested Mode and Style, a defaulted argument, an operator, a static
// function and static data, a protected member, and a name in parentheses inside a namespace.
constexpr const char* HEADER = R"(#pragma once
class Shape {
 public:
  enum Mode { FILL, LINE };
  struct Style { int width; };
  explicit Shape(Mode mode);
  virtual ~Shape();
  virtual double Area() const = 0;
  Shape& operator=(const Shape& other);
  void Paint(Style style, Mode mode = FILL);
  static int Count();
  static int created;
 protected:
  bool Check(const Style& style) const;
 private:
  Mode mode_;
};
namespace geometry {
int(Twice)(int x);
}
)";

// Definitions of the header's declarations, one a line.
const std::vector<std::string> DEFINITIONS = {
    "Shape::Shape(Mode mode) : mode_(mode) {}",
    "Shape::~Shape() {}",
    "Shape& Shape::operator=(const Shape& other) { mode_ = other.mode_; return *this; }",
    "void Shape::Paint(Style, Mode) {}",
    "int Shape::Count() { return 0; }",
    "int Shape::created = 0;",
    "bool Shape::Check(const Style& style) const { return style.width > 0; }",
    "int geometry::Twice(int x) { return 2 * x; }",
};

class DeclarationProgram : public ::testing::Test {
 protected:
  // The program is generated and compiled once per test. Each test then only links that object
  // against a chosen set of definitions.
  void SetUp() override {
    std::ofstream(folder_.file("shape.h")) << HEADER;
    DeclaredScope root;
    add_declarations(HEADER, root);
    std::ofstream(folder_.file("program.cpp")) << program_using_every_declaration(root, {"shape.h"});
    ASSERT_TRUE(compile("program.cpp")) << text_of(log_);
  }

  // -fno-access-control lets the generated program name the protected Check, and -w hides
  // warnings. The object is written as the source name plus ".o", which links_without relies on.
  bool compile(const std::string& source) {
    return run("c++ -std=c++20 -fno-access-control -w -I '" + folder_.path() + "' -c '" + folder_.file(source) +
                   "' -o '" + folder_.file(source + ".o") + "'",
               log_);
  }

  // Links the program with the definitions but those left out.
  bool links_without(const std::vector<std::string>& left_out) {
    std::ofstream definitions(folder_.file("shape.cpp"));
    definitions << "#include \"shape.h\"\n";
    for (const std::string& definition : DEFINITIONS)
      if (std::find(left_out.begin(), left_out.end(), definition) == left_out.end()) definitions << definition << "\n";
    // The stream is closed before compiling so that every definition is on disk.
    definitions.close();
    return compile("shape.cpp") && run("c++ '" + folder_.file("program.cpp.o") + "' '" +
                                           folder_.file("shape.cpp.o") + "' -o '" + folder_.file("program") + "'",
                                       log_);
  }

  // Declared before log_ so it is constructed first, because log_'s initialiser calls
  // folder_.file.
  ScratchFolder folder_{"tresslin-declarations"};
  std::string log_ = folder_.file("build.log");
};

TEST_F(DeclarationProgram, LinksWhenEveryDeclarationIsDefined) {
  EXPECT_TRUE(links_without({})) << text_of(log_);
}

TEST_F(DeclarationProgram, NamesEveryDeclarationLeftUndefined) {
  // The constructor, Shape::created, Check and Twice are left out. The linker must name each one
  // in the demangled form the list below spells out.
  ASSERT_FALSE(links_without({DEFINITIONS[0], DEFINITIONS[5], DEFINITIONS[6], DEFINITIONS[7]}));
  const std::string errors = text_of(log_);
  for (const char* missing : {"Shape::Shape(Shape::Mode)", "Shape::created", "Shape::Check(Shape::Style const&) const",
                              "geometry::Twice(int)"})
    EXPECT_NE(errors.find(missing), std::string::npos) << missing << " not named in:\n" << errors;
}

}  // namespace
