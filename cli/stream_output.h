// One output written piece by piece, as a batch's ZPL labels or an archive's
// bytes are: a regular file is written under a temporary name and takes its
// name whole when committed (see PartialFile); standard output and existing
// devices or pipes (a printer's port) are written in place as the pieces
// come.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "cli/output_target.h"
#include "cli/partial_file.h"

class StreamOutput {
 public:
  explicit StreamOutput(const OutputTarget& target);
  ~StreamOutput();
  StreamOutput(const StreamOutput&) = delete;
  StreamOutput& operator=(const StreamOutput&) = delete;

  // False, with the reason in error(), once the output failed.
  bool write(std::string_view bytes);
  bool commit();
  const std::string& error() const { return error_; }

 private:
  bool fail(int error_number);

  std::string shown_;  // the name in messages
  std::unique_ptr<PartialFile> file_;
  int fd_ = -1;  // written in place
  bool close_fd_ = false;
  std::string error_;
};
