/*
 * Finds a class's in-process server through the registry, loads it with the dynamic loader and
 * calls its exported entry points to get class objects, to register or unregister it, or to read
 * other exports. Loaded modules are kept in one process-wide map by path, so each path is opened
 * once and later lookups reuse its handle until CoFreeUnusedLibraries unloads the servers that
 * report they can go. The reason for a failed load or lookup is kept per thread for
 * module_load_error. CLSIDFromString and CLSIDFromProgID turn text into a class id, following
 * CurVer links from one ProgID to another.
 */
#include "platform/com/objbase.h"

#include <dlfcn.h>
#include <sys/auxv.h>

#include <map>
#include <mutex>

#include "platform/com/bstr.h"
#include "platform/com/registry.h"

namespace {

// Bounds the CurVer chain, so that ProgIDs naming each other in a loop (A to B to A) end with an
// error rather than looping forever.
constexpr int MAX_CURVER_STEPS = 8;

// The reason for the last failed load or export lookup on this thread, as module_load_error
// returns it.
thread_local std::string load_error;

// The modules opened so far, by path. An entry is removed only by CoFreeUnusedLibraries, which
// also closes it.
struct LoadedServers {
  std::mutex mutex;
  std::map<std::string, void*> handles;  // by path
};

LoadedServers& loaded_servers() {
  static LoadedServers servers;
  return servers;
}

// Returns the cached handle when the path was opened before. The mutex is held across dlopen, so
// two threads asking for the same new path open it once.
HRESULT load_server(const std::string& path, void*& handle) {
  LoadedServers& servers = loaded_servers();
  std::lock_guard<std::mutex> lock(servers.mutex);
  auto found = servers.handles.find(path);
  if (found != servers.handles.end()) {
    handle = found->second;
    return S_OK;
  }
  if (!modules_can_be_loaded()) {
    load_error = path + ": a statically linked program cannot load modules";
    return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
  }
  // RTLD_NOW resolves every symbol of the module here, so an unresolved one fails the load rather
  // than a later call. RTLD_LOCAL keeps its symbols from satisfying other modules.
  handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* message = ::dlerror();
    load_error = message != nullptr ? message : path + ": cannot be loaded";
    return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
  }
  servers.handles[path] = handle;
  return S_OK;
}

// Function is the pointer type the export is cast to; the caller must name the type the server
// really exports.
template <typename Function>
HRESULT find_export(const std::string& path, const char* name, Function& function) {
  void* handle;
  HRESULT hr = load_server(path, handle);
  if (FAILED(hr)) return hr;
  void* symbol = ::dlsym(handle, name);
  if (symbol == nullptr) {
    load_error = path + ": no export " + name;
    return CO_E_ERRORINDLL;
  }
  function = reinterpret_cast<Function>(symbol);
  return S_OK;
}

// Null text gives nullopt, so callers can tell it apart from text that converts to an empty
// string.
std::optional<std::string> narrow(LPCOLESTR text) {
  if (text == nullptr) return std::nullopt;
  std::u16string_view view(text);
  return utf8_from_utf16(view);
}

}  // namespace

// A statically linked program has no dynamic loader (AT_BASE is 0). A module
// loaded into it would bring a second C library, with a heap of its own.
bool modules_can_be_loaded() { return ::getauxval(AT_BASE) != 0; }

// Reads the default value of CLSID\<guid>\InprocServer32; an empty value counts as not registered.
std::optional<std::string> registered_server_path(REFCLSID clsid) {
  std::string key = "CLSID\\" + guid_to_string(clsid) + "\\InprocServer32";
  std::optional<std::string> path = registry_string(HKEY_CLASSES_ROOT, key.c_str(), nullptr);
  if (!path || path->empty()) return std::nullopt;
  return path;
}

HRESULT get_class_object_from_module(const std::string& module_path, REFCLSID clsid, REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  load_error.clear();
  DllGetClassObjectFunction get_class_object;
  HRESULT hr = find_export(module_path, "DllGetClassObject", get_class_object);
  return FAILED(hr) ? hr : get_class_object(clsid, riid, object);
}

HRESULT register_module(const std::string& module_path, bool registering) {
  load_error.clear();
  DllRegisterServerFunction entry;
  HRESULT hr = find_export(module_path, registering ? "DllRegisterServer" : "DllUnregisterServer", entry);
  return FAILED(hr) ? hr : entry();
}

void* module_export(const std::string& module_path, const char* name) {
  void* address = nullptr;
  return SUCCEEDED(find_export(module_path, name, address)) ? address : nullptr;
}

std::string module_export_text(const std::string& module_path, const char* name) {
  using TextFunction = const char* (*)();
  TextFunction function = nullptr;
  if (FAILED(find_export(module_path, name, function))) return {};
  const char* text = function();
  return text != nullptr ? text : "";
}

std::string module_load_error() { return load_error; }

// Only in-process servers are supported: a context without CLSCTX_INPROC_SERVER, or any
// server_info, fails before the registry is read.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* server_info, REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (server_info != nullptr) return E_INVALIDARG;
  if ((context & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
  std::optional<std::string> path = registered_server_path(clsid);
  if (!path) return REGDB_E_CLASSNOTREG;
  return get_class_object_from_module(*path, clsid, riid, object);
}

// The factory is released whether or not CreateInstance succeeded, so the object, when made, holds
// the only reference this call leaves.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(outer, riid, object);
  factory->Release();
  return hr;
}

// A ProgID with no CLSID subkey is followed through its CurVer value. For example, App.Doc with
// CurVer App.Doc.2, whose CLSID is set, resolves in the second step.
HRESULT CLSIDFromProgID(LPCOLESTR prog_id, LPCLSID clsid) {
  if (clsid == nullptr) return E_INVALIDARG;
  std::optional<std::string> name = narrow(prog_id);
  if (!name || name->empty()) return CO_E_CLASSSTRING;
  for (int step = 0; step < MAX_CURVER_STEPS; ++step) {
    // A backslash would make the name reach into a deeper key path, so it is rejected.
    if (name->find('\\') != std::string::npos) return CO_E_CLASSSTRING;
    std::optional<std::string> text = registry_string(HKEY_CLASSES_ROOT, (*name + "\\CLSID").c_str(), nullptr);
    if (text) {
      std::optional<GUID> guid = guid_from_string(*text);
      if (!guid) return CO_E_CLASSSTRING;
      *clsid = *guid;
      return S_OK;
    }
    std::optional<std::string> current = registry_string(HKEY_CLASSES_ROOT, (*name + "\\CurVer").c_str(), nullptr);
    if (!current || current->empty()) return CO_E_CLASSSTRING;
    name = current;
  }
  return CO_E_CLASSSTRING;
}

// Text starting with a brace is parsed as a GUID; anything else, null included, is treated as a
// ProgID.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
  if (clsid == nullptr) return E_INVALIDARG;
  if (text != nullptr && text[0] == u'{') {
    std::optional<std::string> narrow_text = narrow(text);
    std::optional<GUID> guid = narrow_text ? guid_from_string(*narrow_text) : std::nullopt;
    if (!guid) return CO_E_CLASSSTRING;
    *clsid = *guid;
    return S_OK;
  }
  return CLSIDFromProgID(text, clsid);
}

// Unloads each server whose DllCanUnloadNow returns S_OK; a server without that export stays
// loaded. Holding the mutex makes load_server wait, so no handle is handed out while it is being
// closed.
void CoFreeUnusedLibraries() {
  LoadedServers& servers = loaded_servers();
  std::lock_guard<std::mutex> lock(servers.mutex);
  for (auto entry = servers.handles.begin(); entry != servers.handles.end();) {
    auto can_unload = reinterpret_cast<DllCanUnloadNowFunction>(::dlsym(entry->second, "DllCanUnloadNow"));
    if (can_unload != nullptr && can_unload() == S_OK) {
      ::dlclose(entry->second);
      entry = servers.handles.erase(entry);
    } else {
      ++entry;
    }
  }
}
