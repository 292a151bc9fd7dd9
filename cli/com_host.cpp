#include "cli/com_host.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <tresslin/identifiers.h>

#include "com/module.h"
#include "platform/com/hresult_name.h"
#include "platform/com/objbase.h"
#include "platform/com/registry.h"

namespace {

constexpr char16_t PROG_ID[] = u"Tresslin.EncodeService";

// Codes whose runtime name would tell a user less than a phrase does.
struct DescribedCode {
  HRESULT code;
  const char* text;
};
constexpr DescribedCode DESCRIBED_CODES[] = {
    {HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND), "the module cannot be loaded"},
    {HRESULT_FROM_WIN32(ERROR_CANTWRITE), "the registry cannot be written"},
    {HRESULT_FROM_WIN32(ERROR_CANTOPEN), "the registry cannot be opened"},
    {HRESULT_FROM_WIN32(ERROR_BADDB), "the registry file is malformed"},
};

}  // namespace

std::filesystem::path program_folder() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
}

// The folders of the program's run path, searched here rather than by
// dlopen: under a sanitizer, dlopen is called from the sanitizer's library
// and would search that library's run path instead of the program's.
std::string installed_module_path() {
  std::error_code error;
  const std::filesystem::path folder = program_folder();
  for (const char* relative : {".", "../lib", "../../lib"}) {
    std::filesystem::path candidate = folder / relative / TRESSLIN_MODULE_NAME;
    if (std::filesystem::exists(candidate, error)) return std::filesystem::canonical(candidate, error).string();
  }
  return TRESSLIN_MODULE_NAME;
}

std::optional<std::string> registered_module_path() {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(PROG_ID, &clsid))) return std::nullopt;
  return registered_server_path(clsid);
}

bool encode_service_is_registered() { return registered_module_path().has_value(); }

std::string hresult_text(HRESULT hr) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  for (const DescribedCode& described : DESCRIBED_CODES)
    if (described.code == hr) return std::string(described.text) + " (" + code + ")";
  const char* name = hresult_name(hr);
  return name != nullptr ? std::string(name) + " (" + code + ")" : code;
}
