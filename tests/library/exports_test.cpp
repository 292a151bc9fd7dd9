// The module's dynamic symbol table holds its interface and nothing else: the
// entry points, the image library's classes, the component runtime calls a
// host needs, and the C interface. The imitation of the platform and the
// engine stay inside, where a host's other libraries cannot meet them.

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Functions exported by name; C++ ones are compared without their parameters.
const std::set<std::string> EXPORTED_FUNCTIONS = {
    "DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer",
    "tresslin_options_init", "tresslin_encode", "tresslin_free", "tresslin_version", "tresslin_last_setting",
    "tresslin_last_rule", "tresslin_symbologies", "tresslin_symbology_by_name", "tresslin_encode_modules",
    "tresslin_modules_free", "tresslin_sheet_list", "tresslin_sheet_begin", "tresslin_sheet_add", "tresslin_sheet_finish",
    "tresslin_sheet_free",
    "CoGetClassObject", "CoCreateInstance", "CLSIDFromProgID", "CLSIDFromString", "CoFreeUnusedLibraries",
    "get_class_object_from_module", "register_module", "module_load_error",
    "SysAllocString", "SysAllocStringLen", "SysAllocStringByteLen", "SysReAllocString", "SysFreeString",
    "SysStringLen", "SysStringByteLen", "bstr_from", "utf16_from_utf8", "utf8_from_utf16",
    "VariantInit", "VariantClear", "VariantCopy", "VariantChangeType", "variant_from_long", "variant_from_text",
    "guid_to_string", "guid_from_string", "StringFromGUID2", "IIDFromString", "hresult_name",
    // The surface and kernel calls that release and inspect what the image
    // library's handle conversions hand out.
    "DeleteObject", "GetObjectA", "CreateRectRgn", "CombineRgn", "GetRgnBox", "PtInRegion",
    "CreateIconIndirect", "GetIconInfo", "DestroyIcon",
    "GlobalAlloc", "GlobalLock", "GlobalUnlock", "GlobalSize", "GlobalFree",
};

// Every member, virtual table and type information of these classes.
const std::vector<std::string> EXPORTED_CLASSES = {"TxImage",   "TxImageGIF", "TxFile",  "TxIOFile",
                                                   "TxMemFile", "TxPoint2",   "TxRect2"};

std::string demangled(const std::string& name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status),
                                                   &std::free);
  return status == 0 ? std::string(text.get()) : name;
}

// "TxImage::Create(...)" gives "TxImage::Create"; an ABI tag
// ("guid_to_string[abi:cxx11](...)") is dropped.
std::string function_name(const std::string& symbol) {
  return symbol.substr(0, symbol.find_first_of("(["));
}

bool of_exported_class(const std::string& symbol) {
  for (const std::string& owner : EXPORTED_CLASSES)
    for (const std::string& prefix : {owner + "::", "vtable for " + owner, "typeinfo for " + owner,
                                      "typeinfo name for " + owner})
      if (symbol.rfind(prefix, 0) == 0 &&
          (prefix.back() == ':' || symbol.size() == prefix.size()))
        return true;
  return false;
}

std::vector<std::string> dynamic_symbols() {
  std::vector<std::string> symbols;
  std::string command = "nm -D --defined-only --format=just-symbols '" TRESSLIN_MODULE "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return symbols;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string name(line);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    if (!name.empty()) symbols.push_back(name);
  }
  pclose(pipe);
  return symbols;
}

TEST(Exports, AreTheInterfaceAndNothingElse) {
  std::vector<std::string> symbols = dynamic_symbols();
  ASSERT_FALSE(symbols.empty()) << "nm found no symbols in " TRESSLIN_MODULE;
  std::set<std::string> functions_found;
  std::set<std::string> classes_found;
  for (const std::string& symbol : symbols) {
    std::string readable = demangled(symbol);
    std::string function = function_name(readable);
    if (EXPORTED_FUNCTIONS.count(function) != 0) {
      functions_found.insert(function);
    } else if (of_exported_class(readable)) {
      classes_found.insert(readable.substr(0, readable.find("::")));
    } else {
      ADD_FAILURE() << "exported but not part of the interface: " << readable;
    }
  }
  for (const std::string& function : EXPORTED_FUNCTIONS)
    EXPECT_EQ(functions_found.count(function), 1u) << "not exported: " << function;
  for (const std::string& owner : EXPORTED_CLASSES)
    EXPECT_EQ(classes_found.count(owner), 1u) << "no member of " << owner << " is exported";
}

}  // namespace
