// The movable memory blocks of the kernel and their handle table.
#include "platform/kernel/global_memory.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

// The limit in effect until set_limit lowers it; set_limit(0) brings it back.
constexpr SIZE_T NO_LIMIT = std::numeric_limits<SIZE_T>::max();
// As in a 32-bit process, no block reaches 2 GiB.
constexpr SIZE_T MAX_BLOCK = 0x7FFFFFFF;

struct FreeBytes {
  // The bytes come from calloc, so they are released with free.
  void operator()(BYTE* bytes) const { std::free(bytes); }
};

struct Block {
  std::unique_ptr<BYTE, FreeBytes> bytes;
  SIZE_T size = 0;
  // Counts GlobalLock calls not yet matched by GlobalUnlock; GlobalFree refuses a block while this
  // is above zero.
  int locks = 0;
};

// Blocks by handle. A handle names a slot and the slot's generation, so a
// freed handle never reaches the block that later reuses its slot.
class BlockTable {
 public:
  HGLOBAL add(SIZE_T size) {
    // The check is written as a subtraction so that used_ + size is never computed.
    if (size > MAX_BLOCK || size > limit_ - used_) return nullptr;
    auto block = std::make_unique<Block>();
    // Zeroed pages come from calloc without touching them.
    block->bytes.reset(static_cast<BYTE*>(std::calloc(size == 0 ? 1 : size, 1)));
    if (block->bytes == nullptr) return nullptr;
    block->size = size;
    std::uint32_t slot;
    // Freed slots are reused last freed first; the table grows only when none are free.
    if (free_slots_.empty()) {
      slot = static_cast<std::uint32_t>(slots_.size());
      slots_.emplace_back();
    } else {
      slot = free_slots_.back();
      free_slots_.pop_back();
    }
    slots_[slot].block = std::move(block);
    used_ += size;
    ++live_;
    // The generation goes in the high 32 bits and slot + 1 in the low bits, so no handle is null.
    // For example, slot 0 with generation 1 gives 0x100000001.
    return reinterpret_cast<HGLOBAL>((static_cast<std::uintptr_t>(slots_[slot].generation) << 32) | (slot + 1ull));
  }

  Block* find(HGLOBAL handle) const {
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    // A null handle wraps to slot 0xFFFFFFFF and fails the bounds check. An old handle of a reused
    // slot fails the generation check.
    const std::uint32_t slot = static_cast<std::uint32_t>(value) - 1;
    if (slot >= slots_.size()) return nullptr;
    const Slot& entry = slots_[slot];
    return entry.generation == static_cast<std::uint32_t>(value >> 32) ? entry.block.get() : nullptr;
  }

  // The handle must already have been found by find; remove checks nothing itself.
  void remove(HGLOBAL handle) {
    const std::uint32_t slot = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(handle)) - 1;
    Slot& entry = slots_[slot];
    used_ -= entry.block->size;
    --live_;
    entry.block.reset();
    // Generation 0 is never handed out, so a wrapped counter skips it.
    if (++entry.generation == 0) entry.generation = 1;
    free_slots_.push_back(slot);
  }

  int live() const { return live_; }
  void set_limit(SIZE_T bytes) { limit_ = bytes == 0 ? NO_LIMIT : bytes; }

 private:
  struct Slot {
    std::unique_ptr<Block> block;
    std::uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_slots_;
  SIZE_T used_ = 0;
  SIZE_T limit_ = NO_LIMIT;
  int live_ = 0;
};

static_assert(sizeof(std::uintptr_t) == 8, "handles carry a 32-bit slot and a 32-bit generation");

// constinit makes the mutex and table ready before any dynamic initializer could allocate.
constinit std::mutex table_mutex;
constinit BlockTable blocks;

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  // Only flags within GHND are accepted, and GMEM_MOVEABLE is required.
  if ((flags & ~GHND) != 0 || (flags & GMEM_MOVEABLE) == 0) return nullptr;
  std::lock_guard lock(table_mutex);
  try {
    return blocks.add(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

LPVOID GlobalLock(HGLOBAL block) {
  std::lock_guard lock(table_mutex);
  Block* found = blocks.find(block);
  // A zero-byte block has no usable memory, so it cannot be locked.
  if (found == nullptr || found->size == 0) return nullptr;
  ++found->locks;
  return found->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL block) {
  std::lock_guard lock(table_mutex);
  Block* found = blocks.find(block);
  if (found == nullptr || found->locks == 0) return FALSE;
  // TRUE while the block stays locked; FALSE on the last unlock or for an unknown or unlocked
  // block.
  return --found->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL block) {
  std::lock_guard lock(table_mutex);
  const Block* found = blocks.find(block);
  return found == nullptr ? 0 : found->size;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  if (block == nullptr) return nullptr;
  std::lock_guard lock(table_mutex);
  const Block* found = blocks.find(block);
  // On failure, whether the handle is unknown or the block is locked, the handle is given back;
  // null means the block was freed.
  if (found == nullptr || found->locks > 0) return block;
  blocks.remove(block);
  return nullptr;
}

int live_global_blocks() {
  std::lock_guard lock(table_mutex);
  return blocks.live();
}

void set_global_memory_limit(SIZE_T bytes) {
  std::lock_guard lock(table_mutex);
  blocks.set_limit(bytes);
}
