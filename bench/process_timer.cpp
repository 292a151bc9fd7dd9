// posix_spawn with its own environment entries, timed by the steady clock.
#include "bench/process_timer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string_view>

// The parent's environment is read from here and copied into every child.
extern char** environ;

namespace {

bool overridden(std::string_view entry, const std::vector<std::string>& environment) {
  // The name keeps its '=' so that, for example, an own PATH=... entry does not replace
  // PATHEXT=....
  const std::string_view name = entry.substr(0, entry.find('=') + 1);
  for (const std::string& own : environment) {
    if (std::string_view(own).substr(0, own.find('=') + 1) == name) return true;
  }
  return false;
}

}  // namespace

double time_process(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
  // posix_spawn takes non-const char pointers, so the strings are copied into buffers this
  // function owns.
  std::vector<std::string> args = arguments;
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = environment;
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  // The own entries come first, and then each inherited entry whose name they do not override.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!overridden(*entry, environment)) envp.push_back(*entry);
  }
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's stdout is discarded, while stderr is inherited.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  int status = 0;
  // posix_spawn does not search PATH, so arguments[0] must be a path. Spawn time, run time and
  // wait time all fall within the measured interval.
  const bool ran = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0 &&
                   waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  return ran ? std::chrono::duration<double>(end - start).count() : -1;
}

std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  // When PATH is unset, only /usr/bin and /bin are searched.
  std::istringstream folders(path == nullptr ? "/usr/bin:/bin" : path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::string candidate = folder + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}
