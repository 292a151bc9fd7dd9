// Loading by format number or by detection: the codec of the number (or,
// for FORMAT_UNKNOWN, each codec in the table's order) decodes a file, a
// FILE*, a stream, a memory block or a module resource into this image.
#include <cstdio>
#include <cstring>

#include "image/image_codecs.h"
#include "image/tximage.h"
#include "platform/kernel/resources.h"

namespace {

constexpr const char* UNKNOWN_FORMAT = "Decode: Unknown or wrong format";

}  // namespace

TxImage::TxImage(const char* filename, DWORD format) {
  Startup(format);
  Load(filename, format);
}

TxImage::TxImage(FILE* file, DWORD format) {
  Startup(format);
  Decode(file, format);
}

TxImage::TxImage(TxFile* stream, DWORD format) {
  Startup(format);
  Decode(stream, format);
}

TxImage::TxImage(BYTE* buffer, DWORD size, DWORD format) {
  Startup(format);
  Decode(buffer, size, format);
}

// Detection tries every codec from the same position; the first that
// decodes wins, and the codecs' own failure texts are dropped.
bool TxImage::Decode(TxFile* stream, DWORD format) {
  if (stream == nullptr) return Fail("null file handler");
  if (format != FORMAT_UNKNOWN) {
    const ImageCodecs::Codec* codec = ImageCodecs::Find(format);
    return codec ? codec->decode(*this, stream) : Fail(UNKNOWN_FORMAT);
  }
  const long start = stream->Tell();
  char previous_error[sizeof(Info.LastError)];
  std::memcpy(previous_error, Info.LastError, sizeof(previous_error));
  for (const ImageCodecs::Codec& codec : ImageCodecs::All()) {
    if (codec.decode(*this, stream)) return true;
    std::memcpy(Info.LastError, previous_error, sizeof(previous_error));
    stream->Seek(start, SEEK_SET);
  }
  return Fail(UNKNOWN_FORMAT);
}

bool TxImage::Decode(FILE* file, DWORD format) {
  if (file == nullptr) return Decode(static_cast<TxFile*>(nullptr), format);
  TxIOFile stream(file);
  return Decode(&stream, format);
}

bool TxImage::Decode(BYTE* buffer, DWORD size, DWORD format) {
  TxMemFile stream(buffer, size);
  return Decode(&stream, format);
}

// A known format is tried first; detection follows when it fails or the
// number is not a codec's. When detection fails too after a format was
// named, the caller sees that format's error rather than detection's.
bool TxImage::Load(const char* filename, DWORD format) {
  if (filename == nullptr) return false;
  if (ImageCodecs::Find(format) != nullptr) {
    FILE* file = std::fopen(filename, "rb");
    if (file == nullptr) return false;
    const bool decoded = Decode(file, format);
    std::fclose(file);
    if (decoded) return true;
  }
  char named_error[sizeof(Info.LastError)];
  std::memcpy(named_error, Info.LastError, sizeof(named_error));
  FILE* file = std::fopen(filename, "rb");
  if (file == nullptr) return false;
  const bool decoded = Decode(file, FORMAT_UNKNOWN);
  std::fclose(file);
  if (!decoded && format != FORMAT_UNKNOWN) std::memcpy(Info.LastError, named_error, sizeof(named_error));
  return decoded;
}

bool TxImage::LoadResource(HRSRC resource, DWORD format, HMODULE module) {
  const DWORD size = SizeofResource(module, resource);
  HGLOBAL loaded = ::LoadResource(module, resource);
  if (loaded == nullptr) return Fail("Unable to load resource!");
  void* data = LockResource(loaded);
  if (data == nullptr) return false;
  TxMemFile stream(static_cast<BYTE*>(data), size);
  return Decode(&stream, format);
}
