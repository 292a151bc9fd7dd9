// The test program's operator new and delete: malloc and free, with the
// failures FailingAllocations asks for.
#include "tests/image/failing_allocations.h"

#include <cstdlib>
#include <new>

namespace {

// -1: no failures asked for; otherwise allocations left before they fail.
thread_local int allocations_left = -1;

}  // namespace

FailingAllocations::FailingAllocations(int allowed) { allocations_left = allowed; }
FailingAllocations::~FailingAllocations() { allocations_left = -1; }

void* operator new(std::size_t size) {
  if (allocations_left == 0) throw std::bad_alloc();
  if (allocations_left > 0) --allocations_left;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
