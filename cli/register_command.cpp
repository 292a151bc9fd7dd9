// tresslin register / unregister: runs the module's own DllRegisterServer or
// DllUnregisterServer, which write or remove its keys in the registry file.
#include <cstdio>
#include <string>

#include "cli/com_host.h"
#include "cli/commands.h"
#include "cli/shared_options.h"
#include "platform/com/objbase.h"
#include "platform/com/registry.h"

namespace {

// Only --module; operands are refused by run_registration.
constexpr OptionSpec OPTIONS[] = {MODULE_OPTION};

constexpr char FOOTER[] =
    "The registry is the text file $TRESSLIN_REGISTRY, else\n"
    "$XDG_CONFIG_HOME/tresslin/registry, else ~/.config/tresslin/registry.\n"
    "\n"
    "exit status: 0 when done, 1 when the module or the registry failed, 2 for a\n"
    "usage error.\n";

// Shared body of register and unregister: registering tells register_module which of the module's
// two entry points to run, and command names the command in messages.
int run_registration(const Command& command, const ParsedOptions& options, bool registering) {
  if (!options.operands().empty()) return usage_error(command, "unexpected argument '" + options.operands()[0] + "'");
  const OptionValue* module_option = options.find("module");
  // Without --module the module installed beside the program is used.
  std::string module = module_option != nullptr ? module_option->value : installed_module_path();
  HRESULT hr = register_module(module, registering);
  // On failure the loader's own reason is preferred; the HRESULT's text is used only when that
  // reason is empty.
  if (FAILED(hr)) {
    std::string reason = module_load_error();
    return failure(command, module + ": " + (reason.empty() ? hresult_text(hr) : reason));
  }
  // Names on standard output the registry file that was changed, the one found through the
  // variables FOOTER lists.
  std::printf("%s %s in %s\n", registering ? "registered" : "unregistered", module.c_str(),
              registry_file_path().c_str());
  return 0;
}

// Adapters with the signature Command stores, each binding its command and the direction.
int run_register(const ParsedOptions& options) { return run_registration(REGISTER_COMMAND, options, true); }
int run_unregister(const ParsedOptions& options) { return run_registration(UNREGISTER_COMMAND, options, false); }

}  // namespace

// Its OPTIONS and FOOTER are shared with UNREGISTER_COMMAND.
const Command REGISTER_COMMAND = {
    "register",
    "register the module's class Tresslin.EncodeService",
    "[--module PATH]",
    "Registers the module's class Tresslin.EncodeService (its ProgIDs, its CLSID\n"
    "with the module's path as InprocServer32, and its type library), so that\n"
    "hosts create it by name. PATH is the module to register; by default the\n"
    "module installed beside the program.\n",
    OPTIONS,
    FOOTER,
    run_register,
};

const Command UNREGISTER_COMMAND = {
    "unregister",
    "remove the module's registration",
    "[--module PATH]",
    "Removes what 'tresslin register' wrote for the module at PATH (by default\n"
    "the module installed beside the program).\n",
    OPTIONS,
    FOOTER,
    run_unregister,
};
