// The archive writer: libarchive over a temporary file that is renamed whole
// or removed.
#include "cli/print/label_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace {

// Permission bits given to every entry: the owner reads and writes, others read.
constexpr int ENTRY_MODE = 0644;

// Formats whose bytes are compressed already: deflating them again costs
// time and saves nothing.
constexpr std::string_view COMPRESSED_EXTENSIONS[] = {"png", "gif", "pdf", "zip", "gz"};

// Only ASCII capitals in text are lowered, so ending must be given in lower case: "LABEL.ZIP" ends
// with ".zip".
bool ends_with_ignoring_case(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  text.remove_prefix(text.size() - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ending[i]) return false;
  }
  return true;
}

// Whether the bytes are UTF-8: each lead byte followed by as many
// continuation bytes as it announces, no overlong two-byte forms.
bool utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    constexpr std::size_t NOT_A_LEAD = SIZE_MAX;
    // Leads 0x80 to 0xC1 are continuation bytes or overlong two-byte forms, and 0xF5 up lie beyond
    // Unicode; both are marked with SIZE_MAX.
    std::size_t following = lead < 0x80   ? 0
                            : lead < 0xC2 ? NOT_A_LEAD
                            : lead < 0xE0 ? 1
                            : lead < 0xF0 ? 2
                            : lead < 0xF5 ? 3
                                          : NOT_A_LEAD;
    // Fails when fewer bytes remain than the lead announces, and always for SIZE_MAX. "é" as C3
    // A9: following is 1, two bytes remain, so it passes.
    if (following >= text.size() - i) return false;
    for (std::size_t k = 1; k <= following; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += following + 1;
  }
  return true;
}

// The rule a name breaks, or nullptr: names are relative paths in UTF-8 that
// stay inside the folder they are unpacked in, on any system.
const char* name_fault(std::string_view name) {
  if (name.empty()) return "an entry needs a name";
  if (name.find('\0') != std::string_view::npos) return "an entry's name holds a NUL character";
  if (!utf8(name)) return "an entry's name must be UTF-8 text";
  if (name.front() == '/' || name.front() == '\\') return "an entry's name must be relative, not start with '/'";
  // The name is split at both '/' and '\\'; start may reach name.size(), so an empty last part is
  // looked at too. "a/../b" and "a\\..\\b" are refused, "a..b" is kept.
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return "an entry's name must not climb out with '..'";
    start = end + 1;
  }
  return nullptr;
}

std::string library_message(archive* writer) {
  const char* text = archive_error_string(writer);
  return text != nullptr ? text : "the archive library failed";
}

}  // namespace

// Only the last extension counts: "labels.tar.gz" is neither.
std::optional<ArchiveKind> archive_kind(std::string_view path) {
  if (ends_with_ignoring_case(path, ".zip")) return ArchiveKind::ZIP;
  if (ends_with_ignoring_case(path, ".tar")) return ArchiveKind::TAR;
  return std::nullopt;
}

EntryPacking entry_packing(std::string_view entry_name) {
  for (std::string_view extension : COMPRESSED_EXTENSIONS) {
    // The dot must sit just before the extension, so "label.png" is stored while "labelpng" is
    // deflated; the size test keeps that index inside the name.
    if (entry_name.size() > extension.size() && entry_name[entry_name.size() - extension.size() - 1] == '.' &&
        ends_with_ignoring_case(entry_name, extension))
      return EntryPacking::STORED;
  }
  return EntryPacking::DEFLATED;
}

// The time is taken once, so every entry carries the same modification time.
LabelArchive::LabelArchive(std::string path) : path_(std::move(path)), modified_(std::time(nullptr)) {
  std::optional<ArchiveKind> kind = archive_kind(path_);
  if (!kind) {
    // Setting fault_ as well makes every later add and finish refuse with this message.
    fault_ = error_ = "the archive's name " + path_ + " must end in .zip or .tar";
    return;
  }
  kind_ = *kind;
  file_ = std::make_unique<PartialFile>(path_);
  if (!file_->is_open()) {
    fault_ = error_ = "the archive " + path_ + " cannot be created: " + std::strerror(file_->error());
    file_.reset();
    return;
  }
  writer_ = archive_write_new();
  entry_ = archive_entry_new();
  bool ready = writer_ != nullptr && entry_ != nullptr;
  // ZIP names are flagged as UTF-8, and one byte per last block keeps the file from being padded
  // out.
  if (ready && kind_ == ArchiveKind::ZIP) {
    ready = archive_write_set_format_zip(writer_) == ARCHIVE_OK &&
            archive_write_set_format_option(writer_, "zip", "hdrcharset", "UTF-8") == ARCHIVE_OK &&
            archive_write_set_bytes_in_last_block(writer_, 1) == ARCHIVE_OK;
  } else if (ready) {
    // Names go into the headers as the bytes they are (UTF-8, checked by
    // add), whatever the locale.
    ready = archive_write_set_format_pax_restricted(writer_) == ARCHIVE_OK &&
            archive_write_set_format_option(writer_, "pax", "hdrcharset", "BINARY") == ARCHIVE_OK;
  }
  if (ready) ready = archive_write_open_fd(writer_, file_->fd()) == ARCHIVE_OK;
  if (!ready) break_down("the archive " + path_ + " cannot be started: " +
                         (writer_ != nullptr ? library_message(writer_) : "out of memory"));
}

LabelArchive::~LabelArchive() { discard(); }

// Frees the writer and removes the temporary file, if any is left.
void LabelArchive::discard() {
  // Resetting file_ destroys the PartialFile, which removes the temporary file unless commit
  // already named it; a second run does nothing more, since the pointers are cleared.
  if (entry_ != nullptr) archive_entry_free(entry_);
  if (writer_ != nullptr) archive_write_free(writer_);  // closes an open archive first
  entry_ = nullptr;
  writer_ = nullptr;
  file_.reset();
}

bool LabelArchive::refuse(std::string message) {
  error_ = std::move(message);
  return false;
}

// Fails for good: frees everything, removes the temporary file and makes every later call return
// this message.
bool LabelArchive::break_down(std::string message) {
  discard();
  fault_ = message;
  return refuse(std::move(message));
}

bool LabelArchive::add(std::string_view name, std::string_view bytes) {
  // A broken or finished archive refuses first; a bad or repeated name is refused and the archive
  // goes on; only a library failure breaks it. The name is recorded only once its entry is
  // written.
  if (!fault_.empty()) return refuse(fault_);
  if (const char* fault = name_fault(name)) return refuse(std::string(fault) + ": '" + std::string(name) + "'");
  if (names_.contains(std::string(name)))
    return refuse("the archive already holds an entry named '" + std::string(name) + "'");
  if (!write_entry(name, bytes)) return break_down("the archive " + path_ + " cannot be written: " +
                                                   library_message(writer_));
  names_.emplace(name);
  return true;
}

bool LabelArchive::write_entry(std::string_view name, std::string_view bytes) {
  // One entry object is reused, so the last entry's fields are cleared first.
  archive_entry_clear(entry_);
  // A name given only as UTF-8 crashes libarchive's TAR writer in the C
  // locale: TAR entries take it as plain bytes (see hdrcharset above).
  if (kind_ == ArchiveKind::ZIP) archive_entry_set_pathname_utf8(entry_, std::string(name).c_str());
  else archive_entry_copy_pathname(entry_, std::string(name).c_str());
  archive_entry_set_filetype(entry_, AE_IFREG);
  archive_entry_set_perm(entry_, ENTRY_MODE);
  archive_entry_set_size(entry_, static_cast<la_int64_t>(bytes.size()));
  archive_entry_set_mtime(entry_, static_cast<time_t>(modified_), 0);
  if (kind_ == ArchiveKind::ZIP) {
    // Compression is chosen per entry, on the writer, before that entry's header.
    bool stored = entry_packing(name) == EntryPacking::STORED;
    int set = stored ? archive_write_zip_set_compression_store(writer_)
                     : archive_write_zip_set_compression_deflate(writer_);
    if (set != ARCHIVE_OK) return false;
  }
  if (archive_write_header(writer_, entry_) != ARCHIVE_OK) return false;
  // archive_write_data may take fewer bytes than offered, so it is called until all are written;
  // zero or a negative count is a failure.
  for (std::size_t done = 0; done < bytes.size();) {
    la_ssize_t written = archive_write_data(writer_, bytes.data() + done, bytes.size() - done);
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return archive_write_finish_entry(writer_) == ARCHIVE_OK;
}

bool LabelArchive::finish() {
  // fault_ is set after a failed start or an earlier break, so past this line writer_ and file_
  // exist.
  if (!fault_.empty()) return refuse(fault_);
  // Closing writes the archive's ending into the temporary file; only then is it renamed.
  if (archive_write_close(writer_) != ARCHIVE_OK)
    return break_down("the archive " + path_ + " cannot be completed: " + library_message(writer_));
  if (!file_->commit())
    return break_down("the archive " + path_ + " cannot be completed: " + std::strerror(file_->error()));
  discard();
  // Marks the archive finished: broken() turns true and later calls are refused with this message.
  fault_ = "the archive " + path_ + " is finished: it takes no more entries";
  return true;
}
