// Output names and formats, the checks before writing, and the copy of a
// staged picture to standard output, a device or a differently named file.
#include "cli/output_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

struct FormatName {
  const char* extension;
  PictureFormat format;
};
constexpr FormatName FORMATS[] = {
    {"png", PictureFormat::PNG}, {"gif", PictureFormat::GIF}, {"bmp", PictureFormat::BMP},
    {"svg", PictureFormat::SVG}, {"eps", PictureFormat::EPS}};

bool format_named(std::string_view name, PictureFormat& format) {
  for (const FormatName& known : FORMATS) {
    if (name.size() != std::strlen(known.extension)) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size(); ++i) same = same && (name[i] | 0x20) == known.extension[i];
    if (same) {
      format = known.format;
      return true;
    }
  }
  return false;
}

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

bool write_all(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool copy_file(int from, int to) {
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!write_all(to, buffer, static_cast<std::size_t>(got))) return false;
  }
}

}  // namespace

const char* extension_of(PictureFormat format) {
  for (const FormatName& known : FORMATS)
    if (known.format == format) return known.extension;
  return "png";
}

UsageError plan_output(const std::string& name, const OptionValue* format, OutputTarget& target) {
  target = {name, PictureFormat::PNG, false};
  if (name.empty()) return "the OUTPUT file name is empty";
  if (name.back() == '/') return name + ": names a folder, not a file";
  bool forced = format != nullptr;
  if (forced && !format_named(format->value, target.format))
    return format->spelling + ": '" + format->value + "' is not one of png|gif|bmp|svg|eps";
  if (name == "-" && ::isatty(STDOUT_FILENO))
    return "standard output is a terminal; redirect it to a file or a program";
  std::string_view given = extension(name);
  PictureFormat by_extension = PictureFormat::PNG;
  bool known = format_named(given, by_extension);
  // A name whose own extension chooses the format is handed to the
  // component as it is, and the component writes an existing device or pipe
  // in place itself; only other names are looked at here (a batch writes
  // thousands of new names).
  if (!forced && known && name != "-") {
    target.format = by_extension;
    return {};
  }
  if (name == "-" || existing_non_regular(name)) {
    target.staged = true;
    return {};
  }
  if (given.empty()) {
    target.path += std::string(".") + extension_of(target.format);
  } else if (forced) {
    target.staged = !known || by_extension != target.format;
  } else {
    return name + ": the extension ." + std::string(given) +
           " names no picture format; use .png, .gif, .bmp, .svg or .eps, or give --format";
  }
  return {};
}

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

bool deliver_staged(const std::string& staged_path, const OutputTarget& target, std::string& reason) {
  int from = ::open(staged_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) {
    reason = std::strerror(errno);
    return false;
  }
  bool to_stdout = target.path == "-";
  int to = to_stdout ? STDOUT_FILENO : ::open(target.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  bool copied = to >= 0 && copy_file(from, to);
  if (!copied) reason = std::strerror(errno);
  if (to >= 0 && !to_stdout && ::close(to) != 0 && copied) {
    copied = false;
    reason = std::strerror(errno);
  }
  ::close(from);
  return copied;
}
