// Movable global memory blocks: locking counts, sizes, release rules, and
// handles that name no block.
#include "platform/kernel/global_memory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Only the change from the count taken first is checked, so blocks that other tests leave live do
// not matter.
TEST(GlobalMemory, ABlockIsReachedThroughCountedLocks) {
  const int blocks = live_global_blocks();
  HGLOBAL block = GlobalAlloc(GHND, 10);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 10u);
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  // GHND gives zeroed bytes, so the last of the 10 bytes reads 0 before the test writes it.
  EXPECT_EQ(bytes[9], 0);
  bytes[9] = 42;
  // A second lock returns the same address and raises the count to two. Because of that, the free
  // just below must fail and hand the block back.
  EXPECT_EQ(GlobalLock(block), bytes);
  EXPECT_EQ(GlobalFree(block), block);  // locked: not released
  EXPECT_EQ(GlobalUnlock(block), TRUE);  // one lock left
  // The second unlock takes the count to zero and returns FALSE. A third unlock on a block that is
  // not locked also returns FALSE.
  EXPECT_EQ(GlobalUnlock(block), FALSE);
  EXPECT_EQ(GlobalUnlock(block), FALSE);  // was not locked
  EXPECT_EQ(static_cast<BYTE*>(GlobalLock(block))[9], 42);
  GlobalUnlock(block);
  EXPECT_EQ(live_global_blocks(), blocks + 1);
  // A free that succeeds returns nullptr, and the live count falls back to where it started.
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(live_global_blocks(), blocks);
}

TEST(GlobalMemory, HandlesThatNameNoBlockAreRefused) {
  HGLOBAL freed = GlobalAlloc(GMEM_MOVEABLE, 4);
  GlobalFree(freed);
  // Even if the freed slot is taken again, the old handle must still be refused and the new block
  // must keep its own size.
  HGLOBAL reused = GlobalAlloc(GMEM_MOVEABLE, 4);  // may take the freed slot
  const HGLOBAL bad[] = {freed, reinterpret_cast<HGLOBAL>(std::uintptr_t{0xDEADBEEF})};
  for (HGLOBAL handle : bad) {
    EXPECT_EQ(GlobalSize(handle), 0u);
    EXPECT_EQ(GlobalLock(handle), nullptr);
    EXPECT_EQ(GlobalUnlock(handle), FALSE);
    // A failed free returns the handle it was given.
    EXPECT_EQ(GlobalFree(handle), handle);
  }
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
  EXPECT_EQ(GlobalSize(reused), 4u);
  GlobalFree(reused);
}

TEST(GlobalMemory, RefusesFixedBlocksAbsurdSizesAndSpentMemory) {
  const int blocks = live_global_blocks();
  // Fixed blocks and an unknown flag bit are refused. So are sizes of 2^62 and 2^31 bytes.
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 4), nullptr);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE | 0x1000, 4), nullptr);
  EXPECT_EQ(GlobalAlloc(GHND, SIZE_T{1} << 62), nullptr);
  EXPECT_EQ(GlobalAlloc(GHND, 0x80000000u), nullptr);
  set_global_memory_limit(100);
  HGLOBAL first = GlobalAlloc(GHND, 60);
  EXPECT_NE(first, nullptr);
  // With the limit at 100, the 60-byte block fits. Another 41 bytes would make 101, so that
  // allocation is refused.
  EXPECT_EQ(GlobalAlloc(GHND, 41), nullptr);
  set_global_memory_limit(0);
  GlobalFree(first);
  // A block of 0 bytes exists but cannot be locked.
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(GlobalLock(empty), nullptr);
  EXPECT_EQ(GlobalFree(empty), nullptr);
  EXPECT_EQ(live_global_blocks(), blocks);
}

}  // namespace
