#include "com/workspace.h"

#include "platform/gdi/gdi.h"

// Never destroyed: the module's objects may use it until the process ends.
Workspace& workspace = *new Workspace;

void Workspace::reset() {
  char_set_value[0] = prefix_value[0] = surfix_value[0] = '\0';
  reset_symbol(symbol);
}

void Workspace::keep_bitmap(HBITMAP bitmap) {
  release_bitmap();
  symbol_bitmap_ = bitmap;
}

void Workspace::release_bitmap() {
  if (symbol_bitmap_ != nullptr) DeleteObject(symbol_bitmap_);
  symbol_bitmap_ = nullptr;
}
