/*
 * Decides whether a run must be carried on by the dynamically linked program, and hands it over.
 * needs_dynamic_program asks two questions of the command and its options: does it load a module,
 * and does an encode write PDF, sheets or an archive. hand_over_to_dynamic_program then replaces
 * the process with the program that dynamic_program_path finds, either beside this one or under
 * the installed libexec folder.
 */
#include "cli/dynamic_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "cli/com_host.h"
#include "com/label_formats.h"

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

namespace {

bool loads_module(const Command& command, const ParsedOptions& options) {
  // Commands are told apart by address, each being one global object.
  if (&command == &REGISTER_COMMAND || &command == &UNREGISTER_COMMAND) return true;
  return &command == &ENCODE_COMMAND && (options.has("module") || encode_service_is_registered());
}

// PDF by --format or by an output's extension, sheets and archives.
bool writes_print_outputs(const Command& command, const ParsedOptions& options) {
  if (&command != &ENCODE_COMMAND) return false;
  if (options.has("sheet") || options.has("archive")) return true;
  if (const OptionValue* format = options.find("format"); format != nullptr && format_of_extension(format->value) == LabelFormat::PDF)
    return true;
  for (const std::string& output : options.operands()) {
    // Only the last dot counts, so out.tar.pdf is taken as PDF.
    std::size_t dot = output.rfind('.');
    if (dot != std::string::npos && format_of_extension(std::string_view(output).substr(dot + 1)) == LabelFormat::PDF)
      return true;
  }
  return false;
}

}  // namespace

bool needs_dynamic_program(const Command& command, const ParsedOptions& options) {
  return loads_module(command, options) || writes_print_outputs(command, options);
}

int hand_over_to_dynamic_program(char** argv, const Command& command, const ParsedOptions& options) {
  std::string path = dynamic_program_path();
  // stdio buffers are lost when execv succeeds, so pending output is written first.
  std::fflush(nullptr);
  ::execv(path.c_str(), argv);
  // Reached only when execv failed; errno holds the reason.
  const char* what = loads_module(command, options) ? "modules cannot be loaded" : "PDF, sheets and archives cannot be written";
  std::fprintf(stderr, "tresslin: %s: %s: %s\n", what, path.c_str(), std::strerror(errno));
  return 1;
}
