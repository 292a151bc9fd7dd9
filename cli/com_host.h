// What the tresslin commands need of the component runtime as a host: the
// module beside the program, the EncodeService object, and readable status
// codes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <tresslin/com/hresult.h>

// The folder the running program's file is in; empty when it cannot be told.
std::filesystem::path program_folder();

// The module's file beside the program (build tree), or in ../lib or
// ../../lib (installed, from bin/ or libexec/tresslin/); its bare file name
// when none exists.
std::string installed_module_path();

// The module the registry names for Tresslin.EncodeService, if any; the
// commands then use that module's component instead of their own.
std::optional<std::string> registered_module_path();

bool encode_service_is_registered();

// "E_INVALIDARG (0x80070057)" and the like.
std::string hresult_text(HRESULT hr);
