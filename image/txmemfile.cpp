/*
 * A byte stream in memory behind the TxFile interface: it reads, writes and seeks over a block
 * that it either borrows from the caller or allocates with malloc and grows with realloc. A null
 * Buffer means the stream is closed, so a stream built without a block needs Open before any write
 * succeeds. Position may pass the content end through Seek, and the next write fills that gap with
 * zeros. GetBuffer(true) hands the block to the caller, after which Close and the destructor leave
 * it alone.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "image/checked_size.h"
#include "image/txfile.h"

namespace {

// Growth step for Alloc; it must stay a power of two, because Alloc rounds with the mask PAGE_SIZE
// - 1.
constexpr unsigned long long PAGE_SIZE = 4096;

// size × count, or a value above any stream length when the product wraps.
unsigned long long byte_count(size_t size, size_t count) {
  size_t total = 0;
  // The ~0ull result is larger than any length, so PrepareWrite rejects the write and Read just
  // takes what is left.
  return checked_size({size, count}, total) ? total : ~0ull;
}

}  // namespace

// A caller's block is borrowed (Owner false, so Close never frees it), and its size is both the
// content length and the capacity. Without a block the stream stays closed until Open.
TxMemFile::TxMemFile(BYTE* buffer, DWORD size)
    : Buffer(buffer),
      BufferSize(buffer != nullptr ? size : 0),
      Owner(buffer == nullptr),
      Position(0),
      Capacity(buffer != nullptr ? size : 0) {}

TxMemFile::TxMemFile(const TxMemFile& other)
    : TxFile(other), Buffer(nullptr), BufferSize(0), Owner(true), Position(0), Capacity(0) {
  // The copy gets its own block and owns it, even when the source only borrows one.
  CopyFrom(other);
}

TxMemFile& TxMemFile::operator=(const TxMemFile& other) {
  if (this != &other) {
    Close();
    // Close leaves Buffer set when the block is borrowed, so it is dropped here without being
    // freed before CopyFrom allocates.
    Buffer = nullptr;
    CopyFrom(other);
  }
  return *this;
}

TxMemFile::~TxMemFile() { Close(); }

void TxMemFile::CopyFrom(const TxMemFile& other) {
  BufferSize = 0;
  Capacity = 0;
  Position = 0;
  Owner = true;
  if (other.Buffer == nullptr) return;
  // At least one byte, so copying an empty but open stream still gives a non-null, open Buffer, as
  // Open does. If malloc fails, the copy stays closed with all counts at zero.
  Buffer = static_cast<BYTE*>(std::malloc(std::max<DWORD>(other.BufferSize, 1)));
  if (Buffer == nullptr) return;
  if (other.BufferSize != 0) std::memcpy(Buffer, other.Buffer, other.BufferSize);
  BufferSize = other.BufferSize;
  Capacity = other.BufferSize;
  // Position is copied even when it lies past the content end.
  Position = other.Position;
}

bool TxMemFile::Open() {
  // An open stream, including one over a borrowed block, cannot be opened again.
  if (Buffer != nullptr) return false;
  BufferSize = 0;
  Capacity = 0;
  Position = 0;
  // One byte only marks the stream as open; the first write reallocates it.
  Buffer = static_cast<BYTE*>(std::malloc(1));
  Owner = true;
  return Buffer != nullptr;
}

bool TxMemFile::Close() {
  if (Buffer != nullptr && Owner) {
    std::free(Buffer);
    Buffer = nullptr;
    BufferSize = 0;
    Capacity = 0;
    Position = 0;
  }
  return true;
}

void TxMemFile::Free() { Close(); }

// detach true makes this stream stop freeing the block; TxImage's Encode calls this and returns
// the block to its caller.
BYTE* TxMemFile::GetBuffer(bool detach) {
  Owner = !detach;
  return Buffer;
}

size_t TxMemFile::Read(void* buffer, size_t size, size_t count) {
  if (buffer == nullptr || Buffer == nullptr || Position >= static_cast<long>(BufferSize)) return 0;
  const unsigned long long wanted = byte_count(size, count);
  if (wanted == 0) return 0;
  const unsigned long long left = BufferSize - static_cast<unsigned long long>(Position);
  // Clamped to the bytes left. Example: BufferSize 10, Position 6, size 4, count 2 gives wanted 8
  // and left 4, so 4 bytes are copied and 1 item is reported. A trailing partial item is still
  // copied and consumed, but not counted.
  const size_t n = static_cast<size_t>(std::min(wanted, left));
  std::memcpy(buffer, Buffer + Position, n);
  Position += static_cast<long>(n);
  // size cannot be 0 here, because wanted would then have been 0.
  return n / size;
}

bool TxMemFile::Alloc(DWORD new_length) {
  if (new_length <= Capacity && Buffer != nullptr) return true;
  // Rounds down to a page and adds one page, so the result is always above new_length: 5000
  // becomes 8192, and 4096 also becomes 8192.
  const unsigned long long stepped = (new_length & ~(PAGE_SIZE - 1)) + PAGE_SIZE;
  const DWORD new_capacity = static_cast<DWORD>(std::min(stepped, MAX_LENGTH));
  BYTE* grown = static_cast<BYTE*>(std::realloc(Buffer, new_capacity));
  // On failure realloc leaves the old block valid, and the stream keeps its state.
  if (grown == nullptr) return false;
  Buffer = grown;
  Capacity = new_capacity;
  Owner = true;
  return true;
}

bool TxMemFile::PrepareWrite(unsigned long long length) {
  const unsigned long long end = static_cast<unsigned long long>(Position) + length;
  if (length > MAX_LENGTH || end > MAX_LENGTH) return false;
  if (end > Capacity && !Alloc(static_cast<DWORD>(end))) return false;
  // After a Seek past the end, the gap is zeroed. Example: BufferSize 10 and Position 14 clear
  // bytes 10 to 13.
  if (Position > static_cast<long>(BufferSize)) {
    std::memset(Buffer + BufferSize, 0, static_cast<size_t>(Position - BufferSize));
  }
  return true;
}

size_t TxMemFile::Write(const void* buffer, size_t size, size_t count) {
  if (Buffer == nullptr || buffer == nullptr) return 0;
  const unsigned long long length = byte_count(size, count);
  // A zero-byte write, including count 0, reports 0 items.
  if (length == 0 || !PrepareWrite(length)) return 0;
  std::memcpy(Buffer + Position, buffer, static_cast<size_t>(length));
  Position += static_cast<long>(length);
  // Overwriting inside the content keeps its length; only a write past the end extends it.
  BufferSize = std::max(BufferSize, static_cast<DWORD>(Position));
  // All-or-nothing: either every item is written or 0 is returned.
  return count;
}

bool TxMemFile::PutC(unsigned char c) {
  if (Buffer == nullptr || !PrepareWrite(1)) return false;
  Buffer[Position++] = c;
  BufferSize = std::max(BufferSize, static_cast<DWORD>(Position));
  return true;
}

bool TxMemFile::Seek(long offset, int origin) {
  if (Buffer == nullptr) return false;
  long base = 0;
  switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = Position; break;
    case SEEK_END: base = static_cast<long>(BufferSize); break;
    default: return false;
  }
  long target = 0;
  // A sum that overflows long is refused. A negative target clamps to 0, and a target past the end
  // is allowed.
  if (__builtin_add_overflow(base, offset, &target)) return false;
  Position = std::max(target, 0L);
  return true;
}

// -1 marks a closed stream, as in Size.
long TxMemFile::Tell() { return Buffer != nullptr ? Position : -1; }

long TxMemFile::Size() { return Buffer != nullptr ? static_cast<long>(BufferSize) : -1; }

bool TxMemFile::Flush() { return Buffer != nullptr; }

// Also true when Seek has moved Position past the content end.
bool TxMemFile::Eof() { return Buffer == nullptr || Position >= static_cast<long>(BufferSize); }

long TxMemFile::Error() {
  if (Buffer == nullptr) return -1;
  // 1 while Position lies past the content end (a read there returns nothing), 0 otherwise, -1
  // when closed.
  return Position > static_cast<long>(BufferSize) ? 1 : 0;
}

long TxMemFile::GetC() {
  if (Eof()) return -1;
  // The BYTE promotes to 0..255, so it never equals the -1 of end of stream.
  return Buffer[Position++];
}
