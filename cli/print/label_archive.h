// A batch of labels as one ZIP or TAR file instead of one file per label.
// Entries are written as they come, so memory holds no label after it is
// added. The archive is written under a temporary name beside it,
// .NAME.partial-XXXXXX, and renamed to its name only when finish() succeeds:
// the name holds the whole archive or none. The temporary file is removed when
// the writer is destroyed unfinished, and when the process is ended by
// SIGINT, SIGTERM or SIGHUP (while those keep their default action); after
// SIGKILL it stays, under its recognisable name.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "cli/partial_file.h"

struct archive;
struct archive_entry;

enum class ArchiveKind { ZIP, TAR };

// The kind the output's extension names: .zip or .tar, in any case.
std::optional<ArchiveKind> archive_kind(std::string_view path);

// How a ZIP entry's bytes are kept: stored as they are for formats that are
// compressed already (PNG, GIF, PDF), deflated for the rest. TAR keeps every
// entry as it is.
enum class EntryPacking { STORED, DEFLATED };
EntryPacking entry_packing(std::string_view entry_name);

class LabelArchive {
 public:
  // Starts the archive at path, of the kind its extension names; a failure
  // leaves its message in error(), and every call is then refused with it.
  explicit LabelArchive(std::string path);
  ~LabelArchive();
  LabelArchive(const LabelArchive&) = delete;
  LabelArchive& operator=(const LabelArchive&) = delete;

  // One label: a relative name (no "..", no leading "/", not empty), used
  // once in the archive, and its bytes, packed as entry_packing says. A name
  // that breaks a rule is refused and the archive goes on.
  bool add(std::string_view name, std::string_view bytes);
  // Completes the archive and gives it its name; a failure removes it.
  bool finish();

  const std::string& error() const { return error_; }
  // Whether every call is refused: the archive failed or is finished.
  bool broken() const { return !fault_.empty(); }
  long long entries() const { return static_cast<long long>(names_.size()); }

 private:
  bool refuse(std::string message);
  bool break_down(std::string message);
  bool write_entry(std::string_view name, std::string_view bytes);
  void discard();

  std::string path_;
  std::unique_ptr<PartialFile> file_;
  ArchiveKind kind_ = ArchiveKind::ZIP;
  archive* writer_ = nullptr;
  archive_entry* entry_ = nullptr;
  long long modified_ = 0;  // the entries' time: when the archive was started
  std::unordered_set<std::string> names_;
  std::string fault_;  // what refuses every call
  std::string error_;
};
