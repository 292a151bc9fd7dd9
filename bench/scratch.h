// Where benchmarks write their files: a folder of this run under the
// temporary folder, and fresh names in it, as a script printing labels
// writes label after label.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

inline const std::string& scratch_folder() {
  static const std::string folder = [] {
    std::string path = std::filesystem::temp_directory_path() / ("tresslin-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

// A name not used before in this run: stem-N.extension.
inline std::string fresh_file(const std::string& stem, const std::string& extension) {
  static unsigned long next = 0;
  return scratch_folder() + "/" + stem + "-" + std::to_string(next++) + "." + extension;
}

// Removes what the run wrote.
inline void clear_scratch_folder() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch_folder(), ignored);
  std::filesystem::create_directories(scratch_folder(), ignored);
}
