// tresslin --version: the program, the module it loads and the image library.
#include "cli/program_version.h"

#include <string>

#include "cli/com_host.h"
#include "image/tximage.h"
#include "platform/com/objbase.h"

void print_version(std::FILE* out) {
  std::string module = installed_module_path();
  std::string version = module_export_text(module, "tresslin_version");
  TxImage image;
  std::fprintf(out, "tresslin %s\nmodule %s (%s)\nimage library %s\n", TRESSLIN_VERSION,
               version.empty() ? "unknown" : version.c_str(), module.c_str(), image.GetVersion());
}
