#include "cli/dynamic_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "cli/com_host.h"

namespace {

constexpr char DYNAMIC_PROGRAM[] = "tresslin-dynamic";

// Beside the program (build tree), else in ../libexec/tresslin (installed).
std::string dynamic_program_path() {
  std::error_code error;
  const std::filesystem::path folder = program_folder();
  std::filesystem::path beside = folder / DYNAMIC_PROGRAM;
  if (std::filesystem::exists(beside, error)) return beside.string();
  return (folder / "../libexec/tresslin" / DYNAMIC_PROGRAM).lexically_normal().string();
}

}  // namespace

bool loads_module(const Command& command, const ParsedOptions& options) {
  if (&command == &REGISTER_COMMAND || &command == &UNREGISTER_COMMAND) return true;
  if (&command != &ENCODE_COMMAND) return false;
  return options.has("module") || encode_service_is_registered();
}

int hand_over_to_dynamic_program(char** argv) {
  std::string path = dynamic_program_path();
  std::fflush(nullptr);
  ::execv(path.c_str(), argv);
  std::fprintf(stderr, "tresslin: modules cannot be loaded: %s: %s\n", path.c_str(), std::strerror(errno));
  return 1;
}
