#include "cli/com_host.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "com/identifiers.h"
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

// The object made by a class factory, which is released.
IEncodeService* instance_of(IClassFactory* factory, std::string& error) {
  IEncodeService* object = nullptr;
  HRESULT hr = factory->CreateInstance(nullptr, IID_IEncodeService, reinterpret_cast<void**>(&object));
  factory->Release();
  if (FAILED(hr)) error = "EncodeService cannot be created: " + hresult_text(hr);
  return object;
}

IEncodeService* from_module(const std::string& path, std::string& error) {
  IClassFactory* factory = nullptr;
  HRESULT hr = get_class_object_from_module(path, CLSID_EncodeService, IID_IClassFactory,
                                            reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) {
    std::string reason = module_load_error();
    error = path + ": " + (reason.empty() ? hresult_text(hr) : reason);
    return nullptr;
  }
  return instance_of(factory, error);
}

// The component this program carries: the same code as the module it is
// installed with, without loading and relocating a second copy.
IEncodeService* built_in(std::string& error) {
  IClassFactory* factory = nullptr;
  HRESULT hr = DllGetClassObject(CLSID_EncodeService, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) {
    error = "EncodeService cannot be created: " + hresult_text(hr);
    return nullptr;
  }
  return instance_of(factory, error);
}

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

IEncodeService* create_encode_service(const std::string& module_path, std::string& error) {
  if (!module_path.empty()) return from_module(module_path, error);
  CLSID clsid;
  if (SUCCEEDED(CLSIDFromProgID(PROG_ID, &clsid))) {
    IEncodeService* object = nullptr;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IEncodeService,
                                  reinterpret_cast<void**>(&object));
    if (SUCCEEDED(hr)) return object;
    if (hr != REGDB_E_CLASSNOTREG) {
      std::string reason = module_load_error();
      error = "Tresslin.EncodeService (registered in " + registry_file_path() +
              ") cannot be created: " + (reason.empty() ? hresult_text(hr) : reason);
      return nullptr;
    }
  }
  return built_in(error);
}

bool encode_service_is_registered() {
  CLSID clsid;
  return SUCCEEDED(CLSIDFromProgID(PROG_ID, &clsid)) && registered_server_path(clsid);
}

std::string hresult_text(HRESULT hr) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  for (const DescribedCode& described : DESCRIBED_CODES)
    if (described.code == hr) return std::string(described.text) + " (" + code + ")";
  const char* name = hresult_name(hr);
  return name != nullptr ? std::string(name) + " (" + code + ")" : code;
}
