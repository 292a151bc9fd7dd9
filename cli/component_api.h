// The component as the tresslin commands use it: its C interface, from the
// component built into the program, or from a module (one given with
// --module, or the one registered for Tresslin.EncodeService). Every label
// goes through it, strict unless --lenient, as any host's would.
#pragma once

#include <tresslin/tresslin.h>

#include <string>

// The C interface's label sheets; null where the component has none (the
// statically linked program's own).
struct SheetFunctions {
  int (*begin)(const char*, int32_t, int32_t, tresslin_sheet**, char*, size_t) = nullptr;
  int (*add)(tresslin_sheet*, const tresslin_options*, char*, size_t) = nullptr;
  int (*finish)(tresslin_sheet*, unsigned char**, size_t*, char*, size_t) = nullptr;
  void (*free)(tresslin_sheet*) = nullptr;
};

struct ComponentApi {
  void (*options_init)(tresslin_options*) = nullptr;
  int (*encode)(const tresslin_options*, tresslin_format, unsigned char**, size_t*, char*, size_t) = nullptr;
  void (*free)(unsigned char*) = nullptr;
  const char* (*last_setting)() = nullptr;
  SheetFunctions sheets;
};

// The C interface of the module at module_path, or of the registered module,
// or (neither given nor registered) the one built into the program. Null
// with the reason in error.
const ComponentApi* component_api(const std::string& module_path, std::string& error);
