/*
 * Picks the C interface the commands call: a module given by path, the module registered for the
 * encode service, or the one linked into the program. A module's interface is resolved export by
 * export and stored per path under a mutex, so later calls for the same path return the stored
 * table. std::map nodes never move, so the returned pointer stays valid for the run. A module
 * missing any export is not stored, and each later call tries it again.
 */
#include "cli/component_api.h"

#include <map>
#include <mutex>

#include "cli/com_host.h"
#include "cli/print_outputs.h"
#include "platform/com/objbase.h"
#include "platform/com/registry.h"

namespace {

// The component built into the program, with the label sheets when the
// program holds them.
const ComponentApi& built_in() {
  static const ComponentApi api = {tresslin_options_init, tresslin_encode, tresslin_free, tresslin_last_setting,
                                   print_outputs().built_in_sheets};
  return api;
}

template <typename Function>
bool resolve(const std::string& path, const char* name, Function& function, std::string& error) {
  void* address = module_export(path, name);
  if (address == nullptr) {
    std::string reason = module_load_error();
    // The loader's own reason is preferred; only when it gives none is the missing export named.
    error = reason.empty() ? path + ": no export " + name : reason;
    return false;
  }
  function = reinterpret_cast<Function>(address);
  return true;
}

// The interfaces of the modules loaded so far, by path.
const ComponentApi* module_api(const std::string& path, std::string& error) {
  static std::mutex mutex;
  static std::map<std::string, ComponentApi> loaded;
  std::lock_guard<std::mutex> lock(mutex);
  if (auto found = loaded.find(path); found != loaded.end()) return &found->second;
  ComponentApi api{};
  // Stops at the first missing export, whose reason stays in error.
  if (!resolve(path, "tresslin_options_init", api.options_init, error) ||
      !resolve(path, "tresslin_encode", api.encode, error) || !resolve(path, "tresslin_free", api.free, error) ||
      !resolve(path, "tresslin_last_setting", api.last_setting, error) ||
      !resolve(path, "tresslin_sheet_begin", api.sheets.begin, error) ||
      !resolve(path, "tresslin_sheet_add", api.sheets.add, error) ||
      !resolve(path, "tresslin_sheet_finish", api.sheets.finish, error) ||
      !resolve(path, "tresslin_sheet_free", api.sheets.free, error))
    return nullptr;
  return &loaded.emplace(path, api).first->second;
}

}  // namespace

const ComponentApi* component_api(const std::string& module_path, std::string& error) {
  // An empty path means no --module was given.
  if (!module_path.empty()) return module_api(module_path, error);
  std::optional<std::string> registered = registered_module_path();
  if (!registered) return &built_in();
  const ComponentApi* api = module_api(*registered, error);
  if (api == nullptr)
    error = "Tresslin.EncodeService (registered in " + registry_file_path() + ") cannot be used: " + error;
  return api;
}
