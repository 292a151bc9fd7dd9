/*
 * Maps code addresses to module handles and file paths, and finds resources that modules register
 * as tables of entries. A module registers a lister with any address inside itself, and
 * FindResourceA matches the module handle of that address against the one asked for before
 * searching the lister's entries by type and name. A module handle is the base address of the
 * loaded object, and a resource handle points at its entry. Loading a resource just returns the
 * entry's data, so nothing is allocated or freed. The registry's mutex guards both registration
 * and lookup.
 */
#include "platform/kernel/resources.h"

#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

namespace {

struct RegisteredModule {
  const void* address;
  ResourceLister lister;
};

struct ResourceRegistry {
  std::mutex mutex;
  std::vector<RegisteredModule> modules;
};

ResourceRegistry& resource_registry() {
  // A function-local static is constructed on first use, so registrations made from other files'
  // static initializers find it ready.
  static ResourceRegistry registry;
  return registry;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool same_name(LPCSTR a, LPCSTR b) {
  // Integer IDs compare by value, and an integer ID never equals a string. Strings compare
  // case-insensitively in ASCII only.
  if (IS_INTRESOURCE(a) || IS_INTRESOURCE(b)) return a == b;
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (lower(*a) != lower(*b)) return false;
  return *a == *b;
}

const ResourceEntry* entry_of(HRSRC resource) { return reinterpret_cast<const ResourceEntry*>(resource); }

// A loaded object: where its image starts and its file ("" for the program).
struct LoadedObject {
  const void* base;
  const char* file;
};

struct ObjectSearch {
  std::uintptr_t address;
  std::optional<LoadedObject> found;
};

// The dl_iterate_phdr callback. It spans all PT_LOAD segments of the object, and returning 1 stops
// the walk at the object holding the address. For example, segments 0x401000..0x402500 and
// 0x403000..0x404000 give low 0x401000 and high 0x404000. The base is low rounded down to a
// 4096-byte boundary.
int match_object(dl_phdr_info* object, std::size_t, void* data) {
  auto* search = static_cast<ObjectSearch*>(data);
  std::uintptr_t low = UINTPTR_MAX, high = 0;
  for (int i = 0; i < object->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = object->dlpi_phdr[i];
    if (header.p_type != PT_LOAD) continue;
    low = std::min<std::uintptr_t>(low, object->dlpi_addr + header.p_vaddr);
    high = std::max<std::uintptr_t>(high, object->dlpi_addr + header.p_vaddr + header.p_memsz);
  }
  if (search->address < low || search->address >= high) return 0;
  search->found = LoadedObject{reinterpret_cast<const void*>(low & ~std::uintptr_t{4095}), object->dlpi_name};
  return 1;
}

// dladdr knows the objects the dynamic loader mapped; a statically linked
// program has no dynamic loader, so it is found through its program headers.
std::optional<LoadedObject> object_holding(const void* address) {
  Dl_info info;
  // dladdr returns nonzero when it finds the object.
  if (::dladdr(address, &info) != 0) return LoadedObject{info.dli_fbase, info.dli_fname};
  ObjectSearch search{reinterpret_cast<std::uintptr_t>(address), std::nullopt};
  ::dl_iterate_phdr(match_object, &search);
  return search.found;
}

}  // namespace

HMODULE module_handle_of(const void* address) {
  // A null address gives a null handle.
  std::optional<LoadedObject> object = address != nullptr ? object_holding(address) : std::nullopt;
  return object ? static_cast<HMODULE>(const_cast<void*>(object->base)) : nullptr;
}

const char* module_path_of(HMODULE module, char* buffer, std::size_t size) {
  // With no room the buffer is returned untouched. Otherwise it is emptied first, so every failure
  // leaves an empty string.
  if (size == 0) return buffer;
  buffer[0] = '\0';
  std::optional<LoadedObject> object = module != nullptr ? object_holding(module) : std::nullopt;
  if (!object || object->file == nullptr) return buffer;
  // An empty file name means the main program, whose path is read through /proc/self/exe.
  const char* file = object->file[0] != '\0' ? object->file : "/proc/self/exe";
  char resolved[PATH_MAX];
  const char* path = ::realpath(file, resolved) != nullptr ? resolved : file;
  // A path that does not fit is not truncated; the buffer stays empty.
  if (std::strlen(path) < size) std::strcpy(buffer, path);
  return buffer;
}

void register_module_resources(const void* address_in_module, ResourceLister lister) {
  ResourceRegistry& registry = resource_registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // Registering the same module twice appends it again; lookups take the first entry that matches.
  registry.modules.push_back({address_in_module, lister});
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  if (module == nullptr || name == nullptr || type == nullptr) return nullptr;
  ResourceRegistry& registry = resource_registry();
  // The lock is held while the lister runs, so a lister must not register modules itself.
  std::lock_guard<std::mutex> lock(registry.mutex);
  for (const RegisteredModule& registered : registry.modules) {
    if (module_handle_of(registered.address) != module) continue;
    std::size_t count = 0;
    const ResourceEntry* entries = registered.lister(&count);
    for (std::size_t i = 0; i < count; ++i)
      if (same_name(entries[i].type, type) && same_name(entries[i].name, name))
        return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(&entries[i]));
  }
  return nullptr;
}

// The module argument is ignored because a resource handle already points at its entry.
DWORD SizeofResource(HMODULE, HRSRC resource) { return resource == nullptr ? 0 : entry_of(resource)->size; }

// Resources are part of the module's image: loading is finding the data.
HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  return resource == nullptr ? nullptr : reinterpret_cast<HGLOBAL>(const_cast<void*>(entry_of(resource)->data));
}

// LoadResource already returned the data, so locking returns it unchanged.
LPVOID LockResource(HGLOBAL loaded) { return loaded; }

int LoadStringA(HMODULE module, UINT id, LPSTR buffer, int size) {
  // IDs above 0xFFFF are refused because MAKEINTRESOURCE carries only a WORD.
  if (buffer == nullptr || size <= 0 || id > 0xFFFF) return 0;
  buffer[0] = '\0';
  HRSRC resource = FindResourceA(module, MAKEINTRESOURCE(static_cast<WORD>(id)), RT_STRING);
  if (resource == nullptr) return 0;
  const char* text = static_cast<const char*>(entry_of(resource)->data);
  // Resource data need not end in a terminator, so its length is bounded by the resource size.
  std::size_t length = strnlen(text, entry_of(resource)->size);
  // The text is truncated to fit with its terminator. For example, "Hello" with size 4 gives "Hel"
  // and returns 3.
  if (length > static_cast<std::size_t>(size - 1)) length = static_cast<std::size_t>(size - 1);
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}
