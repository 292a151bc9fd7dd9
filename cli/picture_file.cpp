// Loading a picture file by detection, with the reason when it cannot be
// loaded.
#include "cli/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "image/txfile.h"

namespace {

struct Signature {
  DWORD format;
  const char* name;
  std::string_view bytes;
};
constexpr Signature SIGNATURES[] = {
    {FORMAT_BMP, "BMP", "BM"},
    {FORMAT_GIF, "GIF", "GIF8"},
    {FORMAT_PNG, "PNG", "\x89PNG\r\n\x1a\n"},
};

constexpr std::size_t SIGNATURE_BYTES = 8;
constexpr char NOT_A_PICTURE[] = "not a BMP, GIF or PNG picture";

// The format the first bytes of a file name, or null.
const Signature* signature_of(std::string_view head) {
  for (const Signature& signature : SIGNATURES)
    if (head.starts_with(signature.bytes)) return &signature;
  return nullptr;
}

const Signature* signature_at(TxFile& stream) {
  char head[SIGNATURE_BYTES] = {};
  return signature_of(std::string_view(head, stream.Read(head, 1, sizeof head)));
}

std::string no_such_frame(long frame, long frames) {
  std::string count =
      frames == 1 ? "one frame, number 0" : std::to_string(frames) + " frames, 0 to " + std::to_string(frames - 1);
  return "there is no frame " + std::to_string(frame) + "; the file has " + count;
}

// Only a GIF holds more than one picture.
long frames_in(const TxImage& image) { return image.GetType() == FORMAT_GIF ? std::max(image.GetNumFrames(), 1L) : 1; }

// Decodes by detection. Detection drops the codecs' own reasons, so a file
// it refuses is decoded again as the format its first bytes name, for that
// codec's reason.
std::string decode(TxFile& stream, long frame, TxImage& image, long& frames) {
  const long start = stream.Tell();
  image.SetFrame(frame);
  if (!image.Decode(&stream, FORMAT_UNKNOWN)) {
    stream.Seek(start, SEEK_SET);
    const Signature* named = signature_at(stream);
    if (named == nullptr) return NOT_A_PICTURE;
    stream.Seek(start, SEEK_SET);
    if (!image.Decode(&stream, named->format)) {
      long found = image.GetNumFrames();
      if (named->format == FORMAT_GIF && found > 0 && frame >= found) return no_such_frame(frame, found);
      return std::string("a ") + named->name + " picture that cannot be read: " + image.GetLastError();
    }
  }
  frames = frames_in(image);
  return frame < frames ? "" : no_such_frame(frame, frames);
}

// Reads what cannot be sought in (a pipe, a device) whole, up to what a
// memory stream holds. Bytes that begin no picture end the reading at once,
// so that an endless device is refused rather than swallowed.
std::string read_whole(int fd, std::vector<BYTE>& bytes) {
  BYTE buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::strerror(errno);
    if (got == 0) return {};
    if (bytes.size() + static_cast<std::size_t>(got) > TxMemFile::MAX_LENGTH) return "more than 4 GiB to read";
    bool had_head = bytes.size() >= SIGNATURE_BYTES;
    bytes.insert(bytes.end(), buffer, buffer + got);
    std::string_view head(reinterpret_cast<const char*>(bytes.data()), std::min(bytes.size(), SIGNATURE_BYTES));
    if (!had_head && head.size() == SIGNATURE_BYTES && signature_of(head) == nullptr) return NOT_A_PICTURE;
  }
}

std::string load_from(int fd, long frame, TxImage& image, long& frames) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return std::strerror(errno);
  if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
  if (S_ISREG(status.st_mode)) {
    if (status.st_size == 0) return "the file is empty";
    // The stream gets a descriptor of its own, so that closing it leaves fd
    // (standard input among them) to its owner.
    int own = ::dup(fd);
    FILE* file = own < 0 ? nullptr : ::fdopen(own, "rb");
    if (file == nullptr) {
      std::string reason = std::strerror(errno);
      if (own >= 0) ::close(own);
      return reason;
    }
    TxIOFile stream(file);
    std::string reason = decode(stream, frame, image, frames);
    std::fclose(file);
    return reason;
  }
  std::vector<BYTE> bytes;
  if (std::string reason = read_whole(fd, bytes); !reason.empty()) return reason;
  if (bytes.empty()) return "the file is empty";
  TxMemFile stream(bytes.data(), static_cast<DWORD>(bytes.size()));
  return decode(stream, frame, image, frames);
}

}  // namespace

std::string load_picture(const std::string& path, long frame, TxImage& image, long& frames) {
  bool standard_input = path == "-";
  std::string shown = standard_input ? "standard input" : path;
  int fd = standard_input ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return shown + ": " + std::strerror(errno);
  std::string reason = load_from(fd, frame, image, frames);
  if (!standard_input) ::close(fd);
  return reason.empty() ? reason : shown + ": " + reason;
}

const char* format_name(DWORD format) {
  for (const Signature& signature : SIGNATURES)
    if (signature.format == format) return signature.name;
  return "unknown";
}
