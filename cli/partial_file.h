// A file written under a temporary name beside it, .NAME.partial-XXXXXX, and
// renamed to its name only when commit() succeeds: the name holds the whole
// file or none. The temporary file is removed when the writer is destroyed
// uncommitted, and when the process is ended by SIGINT, SIGTERM or SIGHUP
// (while those keep their default action); after SIGKILL it stays, under its
// recognisable name.
#pragma once

#include <string>
#include <string_view>

class PartialFile {
 public:
  // Creates the temporary file; a failure leaves its errno in error().
  explicit PartialFile(std::string path);
  ~PartialFile();
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  int error() const { return error_; }

  bool write(std::string_view bytes);
  // Closes the file and gives it its name; on failure it is removed.
  bool commit();

 private:
  void discard();

  std::string path_;
  std::string temporary_;
  int registration_ = -1;  // the slot that removes the temporary file on a signal
  int fd_ = -1;
  int error_ = 0;
};
