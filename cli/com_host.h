// What the tresslin commands need of the component runtime as a host: the
// module beside the program, the EncodeService object, and readable status
// codes.
#pragma once

#include <filesystem>
#include <string>

#include <tresslin/iencode_service.h>

// The folder the running program's file is in; empty when it cannot be told.
std::filesystem::path program_folder();

// The module's file beside the program (build tree), or in ../lib or
// ../../lib (installed, from bin/ or libexec/tresslin/); its bare file name
// when none exists.
std::string installed_module_path();

// Tresslin.EncodeService's IEncodeService: by its ProgID through the
// registry, or, when the ProgID is not registered, the component built into
// the program. With a module path, from that module only. Null with the
// reason in error.
IEncodeService* create_encode_service(const std::string& module_path, std::string& error);

// Whether the registry names a module for Tresslin.EncodeService, which
// create_encode_service then loads.
bool encode_service_is_registered();

// "E_INVALIDARG (0x80070057)" and the like.
std::string hresult_text(HRESULT hr);
