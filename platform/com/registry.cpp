/*
 * Implements the registry calls on a text file below the user's configuration folder, parsed into
 * a RegistryKey tree. Readers go through read_registry, which uses the active transaction's copy,
 * or a parse of the file that is cached while the file's identity, time and size stay the same.
 * Writers go through change_registry and registry_transaction: an exclusive flock on a lock file
 * beside the registry, a fresh parse into a per-thread Snapshot, the body's changes to that copy,
 * and then a new file renamed over the old one, only when the body succeeded and changed
 * something. Key handles hold only a path of names and are checked against a process-wide set
 * before use.
 */
#include "platform/com/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <vector>

#include "platform/com/registry_tree.h"

// An open key: the path of names below HKEY_CLASSES_ROOT.
struct HKEY__ {
  // Holds names only, not a pointer into the tree, so every call looks the key up again; a key
  // deleted since the handle was opened gives ERROR_KEY_DELETED.
  std::vector<std::string> path;
};

namespace {

// The copy of the registry a transaction on this thread works on.
struct Snapshot {
  RegistryKey root;
  // Set by a change that really altered the copy; the transaction writes the file only when it is
  // true.
  bool changed = false;
};
// Non-null only while registry_transaction runs its body on this thread; nested transactions and
// reads on this thread then use that copy.
thread_local Snapshot* active_snapshot = nullptr;

std::mutex& handles_mutex() {
  static std::mutex mutex;
  return mutex;
}

// Every handle from new_handle not yet closed. resolve and RegCloseKey accept only these, besides
// HKEY_CLASSES_ROOT.
std::set<HKEY>& live_handles() {
  static std::set<HKEY> handles;
  return handles;
}

// Closes the descriptor on every return path. release gives it up, so the caller can close it
// itself and check the result.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// For "/a/b" gives "/a", for "/a" gives "/", and for a bare name gives ".", so make_folders'
// recursion stops at "/" or ".".
std::string folder_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool make_folders(const std::string& folder) {
  struct stat info;
  if (::stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  std::string parent = folder_of(folder);
  if (parent != folder && !make_folders(parent)) return false;
  // EEXIST counts as success, since another process may create the same folder between the stat
  // and the mkdir.
  return ::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST;
}

bool write_all(int fd, const std::string& text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    // write may store fewer bytes than asked, so the loop continues from where it stopped. EINTR
    // is retried, and a write of zero bytes fails rather than looping.
    ssize_t written = ::write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

LONG read_registry_file(const std::string& path, RegistryKey& root) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // A missing file is an empty registry, not an error.
  if (file.get() < 0) return errno == ENOENT ? ERROR_SUCCESS : ERROR_CANTREAD;
  std::string text;
  char buffer[8192];
  for (;;) {
    ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ERROR_CANTREAD;
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  std::string error;
  // Text that does not parse gives ERROR_BADDB, and the partly filled root should not be used.
  return parse_registry(text, root, error) ? ERROR_SUCCESS : ERROR_BADDB;
}

// The new content goes to a file of its own in the same folder, which
// replaces the old file by a rename only once it is complete on disk.
LONG write_registry_file(const std::string& path, const RegistryKey& root) {
  // The counter and process id give each write a distinct temporary name across threads and
  // processes, and O_EXCL refuses to reuse a file that already exists.
  static std::atomic<unsigned> counter{0};
  std::string temporary = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (file.get() < 0) return ERROR_CANTWRITE;
  // The fsync before the rename means the new name never points at content that is not yet on
  // disk.
  bool written = write_all(file.get(), format_registry(root)) && ::fsync(file.get()) == 0;
  written = ::close(file.release()) == 0 && written;
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return ERROR_CANTWRITE;
  }
  FileDescriptor folder(::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Syncing the folder makes the rename itself durable; a failure here is ignored, as the new
  // content is already in place.
  if (folder.get() >= 0) ::fsync(folder.get());
  return ERROR_SUCCESS;
}

// Runs work on the registry for reading: the active transaction's copy, or
// the file as it is now.
//
// The parse of the file is kept while the path names the same file with the
// same time and size: writers always replace the file through a rename, so
// a change gives a new file. A process that looks up a ProgID, its class
// and its server then reads the file once. A file changed within the last
// RACY_SECONDS is read every time, as a change in place within the file
// system's clock step would keep its time and size.
constexpr time_t RACY_SECONDS = 2;

bool recently_changed(const struct stat& status) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // For example, a file last changed at second 100, seen at second 101, is 1 second old, below 2,
  // so it is parsed again.
  return now.tv_sec - status.st_mtim.tv_sec < RACY_SECONDS;
}

struct ParsedRegistry {
  std::mutex mutex;
  bool valid = false;
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  off_t size = 0;
  RegistryKey root;

  // True only when the cached parse is valid and came from this path, on the same device and
  // inode, with the same nanosecond time and size.
  bool describes(const std::string& file, const struct stat& status) const {
    return valid && path == file && device == status.st_dev && inode == status.st_ino &&
           modified.tv_sec == status.st_mtim.tv_sec && modified.tv_nsec == status.st_mtim.tv_nsec &&
           size == status.st_size;
  }
};

ParsedRegistry& parsed_registry() {
  static ParsedRegistry parsed;
  return parsed;
}

template <typename Work>
LONG read_registry(Work work) {
  // Inside a transaction, reads see the transaction's uncommitted changes.
  if (active_snapshot != nullptr) return work(active_snapshot->root);
  const std::string path = registry_file_path();
  struct stat status {};
  const bool found = ::stat(path.c_str(), &status) == 0;
  if (!found && errno == ENOENT) {
    RegistryKey empty;  // no file yet: nothing is registered
    return work(empty);
  }
  // A stat failure other than ENOENT goes to read_registry_file, which then reports the error.
  if (!found || recently_changed(status)) {
    RegistryKey root;
    LONG read = read_registry_file(path, root);
    return read == ERROR_SUCCESS ? work(root) : read;
  }
  ParsedRegistry& parsed = parsed_registry();
  // The mutex stays held while work runs, so no other thread replaces the cached tree under it.
  std::lock_guard<std::mutex> lock(parsed.mutex);
  if (!parsed.describes(path, status)) {
    // The cache is marked invalid before the new parse, so a failed read leaves nothing stale
    // marked valid.
    parsed.valid = false;
    parsed.root = RegistryKey();
    LONG read = read_registry_file(path, parsed.root);
    if (read != ERROR_SUCCESS) return read;
    parsed.path = path;
    parsed.device = status.st_dev;
    parsed.inode = status.st_ino;
    parsed.modified = status.st_mtim;
    parsed.size = status.st_size;
    parsed.valid = true;
  }
  return work(parsed.root);
}

// Runs work(root, changed) inside a transaction of its own, or as part of
// the active one.
template <typename Work>
LONG change_registry(Work work) {
  // registry_transaction sets active_snapshot before it calls the lambda, so the dereference
  // always has a snapshot.
  return registry_transaction([&] { return work(active_snapshot->root, active_snapshot->changed); });
}

// Appends the names between backslashes. "A\B" gives A and B, and one trailing backslash is
// allowed. A leading or doubled backslash gives an empty name and ERROR_INVALID_PARAMETER, and
// null or empty adds nothing.
LONG split_path(const char* subkey, std::vector<std::string>& path) {
  if (subkey == nullptr) return ERROR_SUCCESS;
  std::string_view rest = subkey;
  while (!rest.empty()) {
    std::size_t slash = rest.find('\\');
    std::string_view name = rest.substr(0, slash);
    if (name.empty()) return ERROR_INVALID_PARAMETER;
    path.emplace_back(name);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
    if (rest.empty()) break;
  }
  return ERROR_SUCCESS;
}

// The full path of key\subkey.
LONG resolve(HKEY key, const char* subkey, std::vector<std::string>& path) {
  path.clear();
  // HKEY_CLASSES_ROOT is the empty path and is not in the set. Any other handle is looked up under
  // the mutex before its path is read, so an unknown or closed handle is rejected without being
  // dereferenced.
  if (key != HKEY_CLASSES_ROOT) {
    std::lock_guard<std::mutex> lock(handles_mutex());
    if (live_handles().count(key) == 0) return ERROR_INVALID_HANDLE;
    path = key->path;
  }
  return split_path(subkey, path);
}

// The caller owns the new handle until RegCloseKey deletes it.
HKEY new_handle(std::vector<std::string> path) {
  HKEY handle = new HKEY__{std::move(path)};
  std::lock_guard<std::mutex> lock(handles_mutex());
  live_handles().insert(handle);
  return handle;
}

// A null value name means the key's default value, stored under the empty name.
std::string value_key(const char* value_name) { return value_name == nullptr ? std::string() : value_name; }

}  // namespace

// TRESSLIN_REGISTRY wins when it is non-empty. XDG_CONFIG_HOME is used only when it is an absolute
// path; otherwise $HOME/.config. For example, HOME=/h gives /h/.config/tresslin/registry.
std::string registry_file_path() {
  if (const char* path = std::getenv("TRESSLIN_REGISTRY"); path != nullptr && *path != '\0') return path;
  std::string config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
    config = xdg;
  } else {
    const char* home = std::getenv("HOME");
    config = std::string(home != nullptr ? home : "") + "/.config";
  }
  return config + "/tresslin/registry";
}

LONG registry_transaction(const std::function<LONG()>& body) {
  // A nested transaction runs inside the outer one, whose snapshot and lock it shares.
  if (active_snapshot != nullptr) return body();
  std::string path = registry_file_path();
  if (!make_folders(folder_of(path))) return ERROR_CANTOPEN;
  // The flock lives as long as this descriptor, so it is released when the function returns by any
  // path.
  FileDescriptor lock(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  if (lock.get() < 0) return ERROR_CANTOPEN;
  int locked;
  do locked = ::flock(lock.get(), LOCK_EX);
  while (locked != 0 && errno == EINTR);
  if (locked != 0) return ERROR_CANTOPEN;
  Snapshot snapshot;
  // The file is read again under the lock rather than from the cache, so the body starts from the
  // latest committed content.
  LONG status = read_registry_file(path, snapshot.root);
  if (status != ERROR_SUCCESS) return status;
  // Clears active_snapshot even if body throws, so later calls on this thread do not use a dead
  // snapshot.
  struct Activation {
    explicit Activation(Snapshot* snapshot) { active_snapshot = snapshot; }
    ~Activation() { active_snapshot = nullptr; }
  };
  {
    Activation activation(&snapshot);
    status = body();
  }
  // A failed body discards all its changes, as the copy is simply dropped.
  if (status == ERROR_SUCCESS && snapshot.changed) status = write_registry_file(path, snapshot.root);
  return status;
}

LONG RegCreateKeyEx(HKEY key, const char* subkey, DWORD, char*, DWORD, REGSAM, void*, PHKEY result,
                    DWORD* disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::vector<std::string> path;
  LONG status = resolve(key, subkey, path);
  if (status != ERROR_SUCCESS) return status;
  bool created = false;
  status = change_registry([&](RegistryKey& root, bool& changed) {
    // Creates every missing key along the path; only a newly created key marks the copy changed.
    root.find_or_create(path, created);
    changed = changed || created;
    return ERROR_SUCCESS;
  });
  if (status != ERROR_SUCCESS) return status;
  if (disposition != nullptr) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = new_handle(std::move(path));
  return ERROR_SUCCESS;
}

LONG RegOpenKeyEx(HKEY key, const char* subkey, DWORD, REGSAM, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::vector<std::string> path;
  LONG status = resolve(key, subkey, path);
  if (status != ERROR_SUCCESS) return status;
  // Only checks that the key exists when it is opened; the handle is just the path.
  status = read_registry([&](RegistryKey& root) { return root.find(path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND; });
  if (status != ERROR_SUCCESS) return status;
  *result = new_handle(std::move(path));
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return ERROR_SUCCESS;
  {
    std::lock_guard<std::mutex> lock(handles_mutex());
    // The handle leaves the set under the mutex before it is deleted, so resolve cannot be reading
    // its path during the delete.
    if (live_handles().erase(key) == 0) return ERROR_INVALID_HANDLE;
  }
  delete key;
  return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, const char* value_name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if (data == nullptr && size > 0) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> path;
  LONG status = resolve(key, nullptr, path);
  if (status != ERROR_SUCCESS) return status;
  RegistryValue value{type, std::string(reinterpret_cast<const char*>(data), data == nullptr ? 0 : size)};
  // One trailing NUL of a REG_SZ is dropped: "abc\0" with size 4 is stored as the 3 bytes "abc".
  // RegQueryValueEx adds it back.
  if (type == REG_SZ && !value.data.empty() && value.data.back() == '\0') value.data.pop_back();
  return change_registry([&](RegistryKey& root, bool& changed) {
    RegistryKey* target = root.find(path);
    if (target == nullptr) return ERROR_KEY_DELETED;
    std::string name = value_key(value_name);
    auto found = target->values.find(name);
    // Writing the same type and data again leaves the copy unchanged, so the file is not
    // rewritten.
    if (found != target->values.end() && found->second.type == value.type && found->second.data == value.data)
      return ERROR_SUCCESS;
    target->values[name] = value;
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegQueryValueEx(HKEY key, const char* value_name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  // size in and out is in bytes. With a null data pointer only the needed size is reported; "abc"
  // stored as REG_SZ reports 4.
  if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> path;
  LONG status = resolve(key, nullptr, path);
  if (status != ERROR_SUCCESS) return status;
  return read_registry([&](RegistryKey& root) {
    RegistryKey* target = root.find(path);
    if (target == nullptr) return ERROR_KEY_DELETED;
    auto found = target->values.find(value_key(value_name));
    if (found == target->values.end()) return ERROR_FILE_NOT_FOUND;
    std::string bytes = found->second.data;
    if (found->second.type == REG_SZ) bytes.push_back('\0');
    if (type != nullptr) *type = found->second.type;
    if (size == nullptr) return ERROR_SUCCESS;
    DWORD room = *size;
    *size = static_cast<DWORD>(bytes.size());
    if (data == nullptr) return ERROR_SUCCESS;
    // On ERROR_MORE_DATA, *size already holds the size needed, so the caller can retry with a
    // larger buffer.
    if (room < bytes.size()) return ERROR_MORE_DATA;
    std::memcpy(data, bytes.data(), bytes.size());
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteValue(HKEY key, const char* value_name) {
  std::vector<std::string> path;
  LONG status = resolve(key, nullptr, path);
  if (status != ERROR_SUCCESS) return status;
  return change_registry([&](RegistryKey& root, bool& changed) {
    RegistryKey* target = root.find(path);
    if (target == nullptr) return ERROR_KEY_DELETED;
    if (target->values.erase(value_key(value_name)) == 0) return ERROR_FILE_NOT_FOUND;
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteKey(HKEY key, const char* subkey) {
  std::vector<std::string> path;
  LONG status = resolve(key, subkey, path);
  if (status != ERROR_SUCCESS) return status;
  // An empty path is the root, which cannot be deleted.
  if (path.empty()) return ERROR_ACCESS_DENIED;
  return change_registry([&](RegistryKey& root, bool& changed) {
    std::string name = path.back();
    path.pop_back();
    RegistryKey* parent = root.find(path);
    if (parent == nullptr) return ERROR_FILE_NOT_FOUND;
    auto found = parent->subkeys.find(name);
    if (found == parent->subkeys.end()) return ERROR_FILE_NOT_FOUND;
    // Only a key without subkeys is deleted; its values go with it.
    if (!found->second->subkeys.empty()) return ERROR_ACCESS_DENIED;
    parent->subkeys.erase(found);
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteTree(HKEY key, const char* subkey) {
  std::vector<std::string> path;
  LONG status = resolve(key, subkey, path);
  if (status != ERROR_SUCCESS) return status;
  // With no subkey named, only the key's contents are cleared and the key stays. With a subkey,
  // that key is removed along with everything below it.
  bool whole_key = subkey != nullptr && *subkey != '\0';
  if (whole_key && path.empty()) return ERROR_ACCESS_DENIED;
  return change_registry([&](RegistryKey& root, bool& changed) {
    if (!whole_key) {
      RegistryKey* target = root.find(path);
      if (target == nullptr) return ERROR_KEY_DELETED;
      // The copy is marked changed only if there was something to clear.
      changed = changed || !target->subkeys.empty() || !target->values.empty();
      target->subkeys.clear();
      target->values.clear();
      return ERROR_SUCCESS;
    }
    std::string name = path.back();
    path.pop_back();
    RegistryKey* parent = root.find(path);
    if (parent == nullptr || parent->subkeys.erase(name) == 0) return ERROR_FILE_NOT_FOUND;
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* name_size, DWORD*, char*, DWORD*, void*) {
  if (name == nullptr || name_size == nullptr) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> path;
  LONG status = resolve(key, nullptr, path);
  if (status != ERROR_SUCCESS) return status;
  return read_registry([&](RegistryKey& root) {
    RegistryKey* target = root.find(path);
    if (target == nullptr) return ERROR_KEY_DELETED;
    // index counts through subkeys in the container's iteration order; callers step it from 0
    // until ERROR_NO_MORE_ITEMS.
    if (index >= target->subkeys.size()) return ERROR_NO_MORE_ITEMS;
    auto entry = target->subkeys.begin();
    std::advance(entry, index);
    const std::string& found = entry->first;
    // *name_size must leave room for the NUL: for "Foo" it must be at least 4. On success it is
    // set to 3, the length without the NUL.
    if (*name_size <= found.size()) {
      *name_size = static_cast<DWORD>(found.size());
      return ERROR_MORE_DATA;
    }
    std::memcpy(name, found.c_str(), found.size() + 1);
    *name_size = static_cast<DWORD>(found.size());
    return ERROR_SUCCESS;
  });
}

// Gives nullopt for a bad handle or path, a missing key or value, or a value that is not REG_SZ;
// errors from read_registry are not passed on.
std::optional<std::string> registry_string(HKEY key, const char* subkey, const char* value_name) {
  std::vector<std::string> path;
  if (resolve(key, subkey, path) != ERROR_SUCCESS) return std::nullopt;
  std::optional<std::string> text;
  read_registry([&](RegistryKey& root) {
    RegistryKey* target = root.find(path);
    if (target == nullptr) return ERROR_FILE_NOT_FOUND;
    auto found = target->values.find(value_key(value_name));
    if (found == target->values.end() || found->second.type != REG_SZ) return ERROR_FILE_NOT_FOUND;
    text = found->second.data;
    return ERROR_SUCCESS;
  });
  return text;
}
