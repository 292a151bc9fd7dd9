/*
 * Sends one output to standard output, to an existing file written in place, or to a PartialFile
 * that takes the target's name only on commit. The first failure is kept in error_, and every
 * later write or commit returns false, so callers may check once at the end.
 */
#include "cli/stream_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

StreamOutput::StreamOutput(const OutputTarget& target)
    : shown_(target.path == "-" ? "standard output" : target.path) {
  if (target.path == "-") {
    fd_ = STDOUT_FILENO;
  } else if (written_in_place(target)) {
    // Opened without O_CREAT or O_TRUNC: the target must already exist and its bytes are
    // overwritten from the start.
    fd_ = ::open(target.path.c_str(), O_WRONLY | O_CLOEXEC);
    close_fd_ = fd_ >= 0;
    if (fd_ < 0) fail(errno);
  } else {
    file_ = std::make_unique<PartialFile>(target.path);
    if (!file_->is_open()) fail(file_->error());
  }
}

StreamOutput::~StreamOutput() {
  if (close_fd_) ::close(fd_);
}

bool StreamOutput::fail(int error_number) {
  // Only the first reason is kept; resetting file_ means no later commit reaches the partial file.
  if (error_.empty()) error_ = "cannot write " + shown_ + ": " + std::strerror(error_number);
  file_.reset();
  return false;
}

bool StreamOutput::write(std::string_view bytes) {
  if (!error_.empty()) return false;
  if (file_) return file_->write(bytes) || fail(file_->error());
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    // A write of zero bytes is taken as a full device and reported as ENOSPC.
    if (written <= 0) return fail(written < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(written);
  }
  return true;
}

bool StreamOutput::commit() {
  if (!error_.empty()) return false;
  if (file_) return file_->commit() || fail(file_->error());
  // A close error is reported because written bytes can still be lost at close; close_fd_ is
  // cleared so the destructor does not close the descriptor again.
  if (close_fd_ && ::close(fd_) != 0) {
    close_fd_ = false;
    return fail(errno);
  }
  close_fd_ = false;
  return true;
}
