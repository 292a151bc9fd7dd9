// Class lookup and object creation: the public calls of <tresslin/com/objbase.h>
// and the runtime's own loader calls, which the command line and the tests use.
#pragma once

#include <optional>
#include <string>

#include <tresslin/com/objbase.h>

// False in a statically linked program, which cannot load modules.
bool modules_can_be_loaded();
// The module registered as the class's in-process server, if any.
std::optional<std::string> registered_server_path(REFCLSID clsid);
// What the server's exported function `name` of no arguments returns, such
// as its version text; empty when the server or the export is missing.
std::string module_export_text(const std::string& module_path, const char* name);
// The address of an export of the server, loading it when needed; null
// with the reason in module_load_error.
void* module_export(const std::string& module_path, const char* name);
