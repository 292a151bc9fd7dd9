// Output names and formats, and the checks before writing.
#include "cli/output_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

// The extension of the last path component, without its dot; a leading dot
// (".profile") is no extension.
std::string_view extension(std::string_view path) {
  std::size_t slash = path.rfind('/');
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = base.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return base.substr(dot + 1);
}

bool existing_non_regular(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

std::string parent_folder(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

UsageError plan_output(const std::string& name, const OptionValue* format, OutputTarget& target) {
  target = {name, LabelFormat::PNG};
  if (name.empty()) return "the OUTPUT file name is empty";
  if (name.back() == '/') return name + ": names a folder, not a file";
  bool forced = format != nullptr;
  if (forced) {
    std::optional<LabelFormat> named = format_of_extension(format->value);
    if (!named) return format->spelling + ": '" + format->value + "' is not one of png|gif|bmp|svg|eps|pdf|zpl";
    target.format = *named;
  }
  if (name == "-" && ::isatty(STDOUT_FILENO))
    return "standard output is a terminal; redirect it to a file or a program";
  std::string_view given = extension(name);
  std::optional<LabelFormat> by_extension = format_of_extension(given);
  bool known = by_extension.has_value();
  // A name whose own extension chooses the format is written as it is, an
  // existing device or pipe in place; only other names are looked at here
  // (a batch writes thousands of new names).
  if (!forced && known && name != "-") {
    target.format = *by_extension;
    return {};
  }
  if (name == "-" || existing_non_regular(name)) return {};
  if (given.empty()) {
    target.path += std::string(".") + extension_of(target.format);
  } else if (!forced) {
    return name + ": the extension ." + std::string(given) +
           " names no picture format; use .png, .gif, .bmp, .svg, .eps, .pdf or .zpl, or give --format";
  }
  return {};
}

bool written_in_place(const OutputTarget& target) { return target.path == "-" || existing_non_regular(target.path); }

std::string unwritable_reason(const OutputTarget& target) {
  if (target.path == "-") return {};
  struct stat status {};
  if (::stat(target.path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
    return ::access(target.path.c_str(), W_OK) == 0 ? "" : std::strerror(errno);
  }
  if (errno != ENOENT) return std::strerror(errno);
  std::string folder = parent_folder(target.path);
  if (::stat(folder.c_str(), &status) != 0) return std::strerror(errno);
  if (!S_ISDIR(status.st_mode)) return std::strerror(ENOTDIR);
  return ::access(folder.c_str(), W_OK | X_OK) == 0 ? "" : std::strerror(errno);
}
