// Makes operator new fail inside a scope: after the given number of
// further allocations of this thread, each one throws std::bad_alloc until
// the scope ends. The test program replaces operator new for this.
#pragma once

class FailingAllocations {
 public:
  explicit FailingAllocations(int allowed);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;
};
