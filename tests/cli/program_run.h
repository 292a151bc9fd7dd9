// Running the built tresslin program as a shell does: arguments, standard
// input from a text, standard output and error captured.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

struct ProgramRun {
  int status = -1;  // -1 unless it exited normally
  std::string out;
  std::string err;
};

inline std::string file_contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs program with args; its standard input reads input, and the files
// of its output and error are kept in folder.
inline ProgramRun run_program(const std::vector<std::string>& argv_words, const std::string& folder,
                              const std::string& input = "") {
  std::string in = folder + "/.stdin", out = folder + "/.stdout", err = folder + "/.stderr";
  std::ofstream(in, std::ios::binary) << input;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  for (const std::string& word : argv_words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  ProgramRun run;
  pid_t pid;
  int status;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 && waitpid(pid, &status, 0) == pid &&
      WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  posix_spawn_file_actions_destroy(&actions);
  run.out = file_contents(out);
  run.err = file_contents(err);
  for (const std::string& path : {in, out, err}) unlink(path.c_str());
  return run;
}

inline ProgramRun run_tresslin(std::vector<std::string> args, const std::string& folder,
                               const std::string& input = "") {
  args.insert(args.begin(), TRESSLIN_CLI);
  return run_program(args, folder, input);
}

// The format a picture's first bytes name: "PNG", "GIF", "BMP", "SVG",
// "EPS", "PDF", "ZPL" or "none".
inline std::string picture_signature(const std::string& bytes) {
  if (bytes.rfind("BM", 0) == 0) return "BMP";
  if (bytes.rfind("GIF89a", 0) == 0) return "GIF";
  if (bytes.rfind("\x89PNG", 0) == 0) return "PNG";
  if (bytes.rfind("<?xml", 0) == 0 && bytes.find("<svg ") != std::string::npos) return "SVG";
  if (bytes.rfind("%!PS-Adobe-3.0 EPSF-3.0", 0) == 0) return "EPS";
  if (bytes.rfind("%PDF-", 0) == 0) return "PDF";
  if (bytes.rfind("^XA", 0) == 0) return "ZPL";
  return "none";
}
