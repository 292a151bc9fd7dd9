// The allocator of bitmap pixel memory. Large blocks are mapped, their
// pages coming when first reached (rows that share another row's bytes
// never are); small blocks come from the heap. New memory comes zeroed, so
// elements are not initialised again: a bitmap that reuses memory clears it
// as it needs.
#pragma once

#include <cstddef>
#include <new>

void* allocate_pixel_pages(std::size_t bytes);  // null when it cannot be had
void release_pixel_pages(void* block, std::size_t bytes);

template <class T>
struct PixelAllocator {
  using value_type = T;

  PixelAllocator() = default;
  template <class U>
  PixelAllocator(const PixelAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* block = allocate_pixel_pages(count * sizeof(T));
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, std::size_t count) noexcept { release_pixel_pages(block, count * sizeof(T)); }

  template <class U>
  void construct(U* element) noexcept {
    ::new (static_cast<void*>(element)) U;
  }
  template <class U, class... Arguments>
  void construct(U* element, Arguments&&... arguments) {
    ::new (static_cast<void*>(element)) U(static_cast<Arguments&&>(arguments)...);
  }

  template <class U>
  bool operator==(const PixelAllocator<U>&) const noexcept {
    return true;
  }
};
