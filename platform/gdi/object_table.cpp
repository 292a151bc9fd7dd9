/*
 * Gives out handles for drawing objects. add stores an object in a recycled or new slot and packs
 * the slot and its generation into the handle. remove frees the object, bumps the generation and
 * queues the slot for reuse. Stock objects are made on first request and never count against the
 * quota or the live count.
 */
#include "platform/gdi/object_table.h"

#include "platform/gdi/bitmap.h"
#include "platform/gdi/font.h"

namespace {

static_assert(sizeof(std::uintptr_t) == 8, "handles carry a 32-bit slot and a 32-bit generation");

std::uintptr_t make_handle(std::uint32_t slot, std::uint32_t generation) {
  // For example, slot 0 with generation 1 gives 0x0000000100000001. The +1 keeps the low word
  // nonzero, so no handle is ever 0.
  return (static_cast<std::uintptr_t>(generation) << 32) | (static_cast<std::uintptr_t>(slot) + 1);
}

// Handle 0 wraps to slot 0xFFFFFFFF.
std::uint32_t slot_of(std::uintptr_t handle) { return static_cast<std::uint32_t>(handle) - 1; }

}  // namespace

// Constant-initialised: usable from any static initialiser, and destroyed
// only after everything made after it.
constinit ObjectTable gdi_objects;

std::uintptr_t ObjectTable::add(std::unique_ptr<GdiObject> object) {
  // With quota 2 and two live objects, a third is refused. The unique_ptr is dropped on return,
  // which releases the object.
  if (!object->stock && live_ >= quota_) return 0;
  std::uint32_t slot;
  if (free_slots_.empty()) {
    slot = static_cast<std::uint32_t>(slots_.size());
    // Growing slots_ may move the Slot records, but the objects stay where they are, because each
    // is owned through a unique_ptr.
    slots_.emplace_back();
  } else {
    slot = free_slots_.back();
    free_slots_.pop_back();
  }
  if (!object->stock) ++live_;
  slots_[slot].object = std::move(object);
  // The generation is the slot's current one, already bumped if the slot was used before.
  return make_handle(slot, slots_[slot].generation);
}

bool ObjectTable::remove(std::uintptr_t handle) {
  if (find(handle) == nullptr) return false;
  Slot& entry = slots_[slot_of(handle)];
  if (!entry.object->stock) --live_;
  entry.object.reset();
  // Generation 0 is never handed out, so a wrapped counter skips it.
  if (++entry.generation == 0) entry.generation = 1;
  // The freed slots form a stack, so the slot freed last is reused first, under its new
  // generation.
  free_slots_.push_back(slot_of(handle));
  return true;
}

std::uintptr_t ObjectTable::add_stock(std::unique_ptr<GdiObject> object) {
  object->stock = true;
  return add(std::move(object));
}

std::uintptr_t ObjectTable::stock_bitmap() {
  // A stored 0 means not made yet. add_stock skips the quota, so only a failed allocation can
  // prevent the object.
  if (stock_bitmap_ == 0) stock_bitmap_ = add_stock(std::make_unique<Bitmap>(1, 1, MONOCHROME_BITS_PER_PIXEL));
  return stock_bitmap_;
}

std::uintptr_t ObjectTable::stock_font() {
  if (stock_font_ == 0) stock_font_ = add_stock(std::make_unique<Font>(default_font()));
  return stock_font_;
}

std::uintptr_t ObjectTable::stock_gui_font() {
  if (stock_gui_font_ == 0) stock_gui_font_ = add_stock(std::make_unique<Font>(default_gui_font()));
  return stock_gui_font_;
}

int live_gdi_objects() {
  GdiLock lock;
  return object_table().live_objects();
}

void set_gdi_object_quota(int quota) {
  GdiLock lock;
  // Lowering the quota below the live count releases nothing; it only refuses further adds.
  object_table().set_quota(quota >= 0 ? quota : DEFAULT_GDI_OBJECT_QUOTA);
}
