/*
 * Gives zeroed pixel memory from calloc below 64 KiB and from anonymous mappings above that.
 * Release needs the same byte count, which decides between free and munmap.
 */
#include "platform/gdi/pixel_allocator.h"

#include <sys/mman.h>

#include <cstdlib>

namespace {

// Blocks from this size on are mapped.
constexpr std::size_t MAPPED_FROM = 64 * 1024;

}  // namespace

void* allocate_pixel_pages(std::size_t bytes) {
  // A zero-byte request asks calloc for one byte, so a block still comes back.
  if (bytes < MAPPED_FROM) return std::calloc(bytes == 0 ? 1 : bytes, 1);
  void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return block == MAP_FAILED ? nullptr : block;
}

void release_pixel_pages(void* block, std::size_t bytes) {
  if (block == nullptr) return;
  if (bytes < MAPPED_FROM) {
    std::free(block);
    return;
  }
  ::munmap(block, bytes);
}
