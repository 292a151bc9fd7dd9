// The temporary file and the signal handlers that remove it when the
// process is ended midway.
#include "cli/partial_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <random>

namespace {

constexpr mode_t NEW_FILE_MODE = 0666;  // before the umask, as fopen creates files
constexpr int NAME_ATTEMPTS = 100;
constexpr char NAME_LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view PARTIAL_MARK = ".partial-";
constexpr int RANDOM_LETTERS = 6;

// The temporary files being written, for the signal handler: a slot is
// filled before it is marked used, and the handler reads only used slots.
constexpr int MAX_OPEN_FILES = 16;
char partial_paths[MAX_OPEN_FILES][PATH_MAX];
volatile std::sig_atomic_t partial_used[MAX_OPEN_FILES];
constexpr int CLEANUP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void remove_partial_files(int signal) {
  for (int i = 0; i < MAX_OPEN_FILES; ++i)
    if (partial_used[i]) ::unlink(partial_paths[i]);
  // The signal is blocked while this runs: it ends the process, as it would
  // have without the handler, once the handler returns.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Installs the handler for the signals that still have their default
// action, once.
void install_cleanup_handlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int signal : CLEANUP_SIGNALS) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = remove_partial_files;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

int register_partial(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < MAX_OPEN_FILES; ++i) {
    if (partial_used[i]) continue;
    std::memcpy(partial_paths[i], path.c_str(), path.size() + 1);
    partial_used[i] = 1;
    install_cleanup_handlers();
    return i;
  }
  return -1;
}

void unregister_partial(int slot) {
  if (slot >= 0) partial_used[slot] = 0;
}

// A new file .NAME.partial-XXXXXX beside path, made with fopen's mode, so
// the umask applies as it would to the file itself.
int create_partial(const std::string& path, std::string& temporary) {
  std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::random_device seed;
  std::minstd_rand random(seed());
  std::uniform_int_distribution<std::size_t> letter(0, sizeof NAME_LETTERS - 2);
  for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
    temporary = folder + "." + base + std::string(PARTIAL_MARK);
    for (int i = 0; i < RANDOM_LETTERS; ++i) temporary += NAME_LETTERS[letter(random)];
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

PartialFile::PartialFile(std::string path) : path_(std::move(path)) {
  fd_ = create_partial(path_, temporary_);
  if (fd_ < 0) {
    error_ = errno;
    temporary_.clear();
    return;
  }
  registration_ = register_partial(temporary_);
}

PartialFile::~PartialFile() { discard(); }

void PartialFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  unregister_partial(registration_);
  registration_ = -1;
}

bool PartialFile::write(std::string_view bytes) {
  if (fd_ < 0) return false;
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error_ = written < 0 ? errno : ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

bool PartialFile::commit() {
  if (fd_ < 0) return false;
  bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!closed || ::rename(temporary_.c_str(), path_.c_str()) != 0) {
    error_ = errno;
    discard();
    return false;
  }
  temporary_.clear();
  discard();
  return true;
}
