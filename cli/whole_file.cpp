/*
 * Reads a whole file or standard input into a string in 64 KiB chunks, reporting strerror(errno)
 * when opening or reading fails.
 */
#include "cli/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Appends until fread returns 0, then tells end of file from a read error by ferror.
bool read_stream(std::FILE* in, std::string& text) {
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, got);
  return std::ferror(in) == 0;
}

}  // namespace

bool read_whole_file(const std::string& path, std::string& text, std::string& reason) {
  text.clear();
  if (path == "-") {
    if (read_stream(stdin, text)) return true;
    reason = std::strerror(errno);
    return false;
  }
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) {
    reason = std::strerror(errno);
    return false;
  }
  const bool read = read_stream(in, text);
  if (!read) reason = std::strerror(errno);
  std::fclose(in);
  return read;
}
