// The cache file is text, one record a line, fields separated by tabs:
//   tresslin font cache 1
//   env  NAME=value or NAME (unset), for each variable that steers fontconfig
//   stamp  seconds  nanoseconds  size  path     (-1 -1 -1 for a missing path)
//   face  family  weight  italic  file  index  matched-weight  matched-slant
//   end
// Anything else, a stamp that no longer holds or a missing "end" makes the
// whole file count as absent.
#include "platform/gdi/font_cache.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace {

constexpr char HEADER[] = "tresslin font cache 1";
constexpr char END[] = "end";
constexpr off_t MOST_BYTES = 1 << 20;
constexpr const char* STEERING_VARIABLES[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",
                                              "XDG_CONFIG_HOME", "XDG_DATA_HOME"};

// A path's modification time and size as the cache records them.
struct Stamp {
  long long seconds = -1;
  long long nanoseconds = -1;
  long long size = -1;

  bool operator==(const Stamp&) const = default;
};

Stamp stamp_of(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  return {static_cast<long long>(status.st_mtim.tv_sec), static_cast<long long>(status.st_mtim.tv_nsec),
          static_cast<long long>(status.st_size)};
}

std::string environment_line() {
  std::string line = "env";
  for (const char* name : STEERING_VARIABLES) {
    const char* value = std::getenv(name);
    line += '\t';
    line += name;
    if (value != nullptr) line += std::string("=") + value;
  }
  return line;
}

bool storable(const std::string& field) { return field.find_first_of("\t\n\r") == std::string::npos; }

// The line's tab-separated fields, into fields (which keeps its memory from
// line to line).
void split(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  while (true) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return;
    line.remove_prefix(tab + 1);
  }
}

template <class Number>
bool parse(std::string_view text, Number& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end;
}

// path holds the stamped path's name between calls.
bool stamp_holds(const std::vector<std::string_view>& fields, std::string& path) {
  Stamp recorded;
  if (fields.size() != 5 || !parse(fields[1], recorded.seconds) || !parse(fields[2], recorded.nanoseconds) ||
      !parse(fields[3], recorded.size)) {
    return false;
  }
  path.assign(fields[4]);
  return stamp_of(path) == recorded;
}

// A link is watched through the file it names and the folder that holds
// it: editing the file changes the file's time, replacing the link changes
// the folder's. Each later check then stats the file without resolving the
// link (fontconfig's configuration files are links). A link that names
// nothing is watched as it is.
std::vector<std::string> watched_without_links(const std::vector<std::string>& watched) {
  std::vector<std::string> paths;
  auto add = [&paths](std::string path) {
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
  };
  for (const std::string& path : watched) {
    struct stat status {};
    char target[PATH_MAX];
    const std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode) &&
        ::realpath(path.c_str(), target) != nullptr) {
      add(path.substr(0, slash));
      add(target);
    } else {
      add(path);
    }
  }
  return paths;
}

std::string stamp_line(const std::string& path) {
  const Stamp stamp = stamp_of(path);
  return "stamp\t" + std::to_string(stamp.seconds) + '\t' + std::to_string(stamp.nanoseconds) + '\t' +
         std::to_string(stamp.size) + '\t' + path;
}

// The file's text, or nothing when it cannot be read or is too large to be
// a cache of ours. Only the bytes the file holds are allocated.
std::optional<std::string> read_text(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat status {};
  std::optional<std::string> text;
  if (::fstat(fd, &status) == 0 && status.st_size <= MOST_BYTES) {
    text.emplace(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t got = 0;
    ssize_t n = 0;
    while (got < text->size() && (n = ::read(fd, text->data() + got, text->size() - got)) > 0)
      got += static_cast<std::size_t>(n);
    if (got < text->size()) text.reset();
  }
  ::close(fd);
  return text;
}

// The next line of text from offset on (without its newline), moving offset
// past it; false at the end of the text.
bool next_line(std::string_view text, std::size_t& offset, std::string_view& line) {
  if (offset >= text.size()) return false;
  const std::size_t newline = std::min(text.find('\n', offset), text.size());
  line = text.substr(offset, newline - offset);
  offset = newline + 1;
  return true;
}

bool write_all(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// Creates the folders of path's parent, as mkdir -p does.
bool make_parent_folders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Writes text to a new file beside path and renames it over path.
bool replace_whole(const std::string& path, const std::string& text) {
  if (!make_parent_folders(path)) return false;
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  const bool written = write_all(fd, text);
  const bool closed = ::close(fd) == 0;
  if (written && closed && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace

FontCache::FontCache(std::string path) : path_(std::move(path)) {}

std::string FontCache::default_path() {
  const char* cache_home = std::getenv("XDG_CACHE_HOME");
  if (cache_home != nullptr && cache_home[0] == '/') return std::string(cache_home) + "/tresslin/fonts";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache/tresslin/fonts";
  return {};
}

void FontCache::load() {
  loaded_ = true;
  if (path_.empty()) return;
  const std::optional<std::string> text = read_text(path_);
  if (!text) return;
  std::size_t offset = 0;
  std::string_view line;
  if (!next_line(*text, offset, line) || line != HEADER) return;
  if (!next_line(*text, offset, line) || line != environment_line()) return;
  std::vector<Entry> entries;
  std::vector<std::string_view> fields;
  std::string stamped;
  while (next_line(*text, offset, line)) {
    if (line == END) {
      entries_ = std::move(entries);
      return;
    }
    split(line, fields);
    if (fields[0] == "stamp") {
      if (!stamp_holds(fields, stamped)) return;
      continue;
    }
    Entry entry;
    auto& [family, weight, italic] = entry.key;
    int italic_flag = 0;
    if (fields.size() != 8 || fields[0] != "face" || !parse(fields[2], weight) || !parse(fields[3], italic_flag) ||
        !parse(fields[5], entry.face.index) || !parse(fields[6], entry.face.weight) ||
        !parse(fields[7], entry.face.slant) || fields[4].empty()) {
      return;
    }
    family = fields[1];
    italic = italic_flag != 0;
    entry.face.file = fields[4];
    entries.push_back(std::move(entry));
  }
  // No "end": the file was cut short.
}

std::optional<CachedFace> FontCache::find(const FaceKey& key) {
  if (!loaded_) load();
  for (const Entry& entry : entries_) {
    if (entry.key == key) return entry.face;
  }
  return std::nullopt;
}

bool FontCache::store(const FaceKey& key, const CachedFace& face, const std::vector<std::string>& watched) {
  if (!loaded_) load();
  const std::string environment = environment_line();
  // What cannot be written as one field of one line is not cached.
  if (path_.empty() || !storable(std::get<0>(key)) || !storable(face.file) ||
      environment.find_first_of("\n\r") != std::string::npos ||
      !std::all_of(watched.begin(), watched.end(), storable)) {
    return false;
  }
  std::erase_if(entries_, [&](const Entry& entry) { return entry.key == key; });
  entries_.push_back({key, face});

  std::vector<std::string> stamped = watched;
  for (const Entry& entry : entries_) stamped.push_back(entry.face.file);
  std::string text = std::string(HEADER) + '\n' + environment + '\n';
  for (const std::string& path : watched_without_links(stamped)) text += stamp_line(path) + '\n';
  for (const Entry& entry : entries_) {
    const auto& [family, weight, italic] = entry.key;
    text += "face\t" + family + '\t' + std::to_string(weight) + '\t' + (italic ? "1" : "0") + '\t' +
            entry.face.file + '\t' + std::to_string(entry.face.index) + '\t' + std::to_string(entry.face.weight) +
            '\t' + std::to_string(entry.face.slant) + '\n';
  }
  text += std::string(END) + '\n';
  return replace_whole(path_, text);
}
