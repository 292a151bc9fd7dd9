// A pool of released blocks per thread, kept by size.
#include "image/png_memory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The most bytes kept between writes (a deflate state at the largest
// window and memory level is about 270 KB).
constexpr std::size_t MOST_KEPT = 1 << 20;
// Each block starts with its size, so that a released block can be kept by
// size; the header keeps the block's alignment.
constexpr std::size_t HEADER = alignof(std::max_align_t);

class BlockPool {
 public:
  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool() {
    for (void* block : kept_) std::free(block);
  }

  void* take(std::size_t size) {
    for (std::size_t i = 0; i < kept_.size(); ++i) {
      if (size_of(kept_[i]) != size) continue;
      void* block = kept_[i];
      kept_[i] = kept_.back();
      kept_.pop_back();
      kept_bytes_ -= size;
      return static_cast<char*>(block) + HEADER;
    }
    if (size > SIZE_MAX - HEADER) return nullptr;
    void* block = std::malloc(size + HEADER);
    if (block == nullptr) return nullptr;
    *static_cast<std::size_t*>(block) = size;
    return static_cast<char*>(block) + HEADER;
  }

  void release(void* user_block) {
    if (user_block == nullptr) return;
    void* block = static_cast<char*>(user_block) - HEADER;
    const std::size_t size = size_of(block);
    if (kept_bytes_ + size > MOST_KEPT) {
      std::free(block);
      return;
    }
    kept_.push_back(block);
    kept_bytes_ += size;
  }

 private:
  static std::size_t size_of(void* block) { return *static_cast<std::size_t*>(block); }

  std::vector<void*> kept_;
  std::size_t kept_bytes_ = 0;
};

thread_local BlockPool pool;

}  // namespace

png_voidp PngTakeBlock(png_structp, png_alloc_size_t size) { return pool.take(size); }

void PngReleaseBlock(png_structp, png_voidp block) { pool.release(block); }
