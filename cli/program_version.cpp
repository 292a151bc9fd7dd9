// tresslin --version: the program, the module it runs and the image library.
#include "cli/program_version.h"

#include <string>

#include "com/module_resources.h"
#include "image/tximage.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/version_info.h"

namespace {

// "1.5.0.1" from the module's version resource; "unknown" without one.
std::string module_version() {
  std::string_view block = module_resource_text(IDR_VERSION, RT_VERSION);
  const void* value = nullptr;
  UINT length = 0;
  if (block.empty() || !VerQueryValue(block.data(), "\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
    return "unknown";
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  return std::to_string(fixed->dwFileVersionMS >> 16) + "." + std::to_string(fixed->dwFileVersionMS & 0xFFFF) + "." +
         std::to_string(fixed->dwFileVersionLS >> 16) + "." + std::to_string(fixed->dwFileVersionLS & 0xFFFF);
}

}  // namespace

void print_version(std::FILE* out) {
  TxImage image;
  std::fprintf(out, "tresslin %s\nmodule %s (%s)\nimage library %s\n", TRESSLIN_VERSION, module_version().c_str(),
               module_file_path(), image.GetVersion());
}
