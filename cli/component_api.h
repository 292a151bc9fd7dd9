// The component as the tresslin commands use it: its C interface, from the
// component built into the program, or from a module (one given with
// --module, or the one registered for Tresslin.EncodeService). Every label
// goes through it, strict unless --lenient, as any host's would.
#pragma once

#include <tresslin/tresslin.h>

#include <string>

struct ComponentApi {
  void (*options_init)(tresslin_options*);
  int (*encode)(const tresslin_options*, tresslin_format, unsigned char**, size_t*, char*, size_t);
  void (*free)(unsigned char*);
  const char* (*last_setting)();
};

// The C interface of the module at module_path, or of the registered module,
// or (neither given nor registered) the one built into the program. Null
// with the reason in error.
const ComponentApi* component_api(const std::string& module_path, std::string& error);
