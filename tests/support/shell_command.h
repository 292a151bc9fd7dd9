// Shell commands run by tests, with their output kept in a log file.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

// Runs a shell command with its output in log; true when it exits with 0.
inline bool run(const std::string& command, const std::string& log) {
  return std::system(("(" + command + ") > '" + log + "' 2>&1").c_str()) == 0;
}

inline std::string text_of(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
