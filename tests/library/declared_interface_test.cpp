// The installed headers and the module's dynamic symbol table agree: a
// program generated from the headers, which uses every function, member
// function, constructor, destructor and static data member they declare,
// links against the installed module alone; and every symbol the module
// exports is one of those, or the virtual table or type information of a
// class they declare. The imitation of the platform's internals and the
// engine stay inside, where a host's other libraries cannot meet them.

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/library/declaration_program.h"
#include "tests/library/installed_prefix.h"

namespace {

namespace fs = std::filesystem;

std::string demangled(const std::string& name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status),
                                                   &std::free);
  return status == 0 ? std::string(text.get()) : name;
}

// The symbols nm lists with options for file, demangled.
std::set<std::string> symbols(const std::string& options, const std::string& file) {
  std::set<std::string> found;
  FILE* pipe = popen(("nm " + options + " --format=just-symbols '" + file + "'").c_str(), "r");
  if (pipe == nullptr) return found;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string name(line);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    if (!name.empty()) found.insert(demangled(name));
  }
  pclose(pipe);
  return found;
}

// The installed headers, as "tresslin/gdi.h", sorted.
std::vector<std::string> installed_headers(const std::string& include) {
  std::vector<std::string> headers;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(include + "/tresslin"))
    if (entry.path().extension() == ".h") headers.push_back(fs::relative(entry.path(), include).string());
  std::sort(headers.begin(), headers.end());
  return headers;
}

DeclaredScope declarations_of(const std::string& include, const std::vector<std::string>& headers) {
  DeclaredScope root;
  for (const std::string& header : headers) {
    SCOPED_TRACE(header);
    try {
      add_declarations(text_of(include + "/" + header), root);
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
  }
  return root;
}

bool is_class_data(const std::string& symbol, const std::vector<std::string>& classes) {
  for (const std::string& owner : classes)
    for (const char* kind : {"vtable for ", "typeinfo for ", "typeinfo name for "})
      if (symbol == kind + owner) return true;
  return false;
}

// A static constexpr member of a declared class ("TxMemFile::MAX_LENGTH"):
// a value of the header, which a build may also emit in the module (a
// sanitizer build does when the value is bound to a reference there).
bool is_class_constant(const std::string& symbol, const std::vector<std::string>& classes,
                       const std::string& include, const std::vector<std::string>& headers) {
  const std::size_t separator = symbol.rfind("::");
  if (separator == std::string::npos) return false;
  if (std::find(classes.begin(), classes.end(), symbol.substr(0, separator)) == classes.end()) return false;
  const std::regex constant("static\\s+constexpr\\s[^;=(]*\\b" + symbol.substr(separator + 2) + "\\s*[={]");
  for (const std::string& header : headers) {
    std::ifstream in(include + "/" + header);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (std::regex_search(text, constant)) return true;
  }
  return false;
}

TEST_F(Installed, HeadersDeclareEveryExportAndEveryDeclarationLinks) {
  const std::string include = prefix_ + "/include";
  const std::vector<std::string> headers = installed_headers(include);
  const DeclaredScope root = declarations_of(include, headers);
  ASSERT_GE(declaration_names(root).size(), 300u) << "the parser missed most of the headers";

  const std::string program = folder_->file("every_declaration");
  std::ofstream(program + ".cpp") << program_using_every_declaration(root, headers);
  const std::string flags = "-std=c++20 -fno-access-control -w " TRESSLIN_PROGRAM_FLAGS;
  const std::string log = folder_->file("every_declaration.log");
  ASSERT_TRUE(run("c++ " + flags + " -I '" + include + "' -c '" + program + ".cpp' -o '" + program + ".o'", log))
      << text_of(log);
  EXPECT_TRUE(run("c++ " + flags + " '" + program + ".o' -L '" + prefix_ + "/lib' -ltresslin -o '" + program + "'",
                  log))
      << "declared but not exported:\n"
      << text_of(log);

  const std::set<std::string> used = symbols("--undefined-only", program + ".o");
  const std::set<std::string> exported = symbols("-D --defined-only", prefix_ + "/lib/libtresslin.so");
  ASSERT_FALSE(exported.empty());
  const std::vector<std::string> classes = class_names(root);
  for (const std::string& symbol : exported)
    if (used.count(symbol) == 0 && !is_class_data(symbol, classes) &&
        !is_class_constant(symbol, classes, include, headers))
      ADD_FAILURE() << "exported but declared in no installed header: " << symbol;
}

}  // namespace
