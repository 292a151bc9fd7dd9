// The Workspace: a symbol record with the setting texts of the component
// and the bitmap of its last rendering. The EncodeService objects of the
// process share one; the C interface makes one per call.
#pragma once

#include "engine/barcode_symbol.h"

constexpr int CHAR_SET_VALUE_SIZE = 128;
constexpr int AFFIX_VALUE_SIZE = 32;

class Workspace {
 public:
  Workspace() = default;
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;
  ~Workspace() { release_bitmap(); }

  BarcodeSymbol symbol;
  char char_set_value[CHAR_SET_VALUE_SIZE] = {};
  char prefix_value[AFFIX_VALUE_SIZE] = {};
  char surfix_value[AFFIX_VALUE_SIZE] = {};

  // Clears the setting texts and resets the record; the bitmap is kept.
  void reset();
  // The bitmap of the last rendering, kept until released or replaced.
  HBITMAP bitmap() const { return symbol_bitmap_; }
  void keep_bitmap(HBITMAP bitmap);
  void release_bitmap();

 private:
  HBITMAP symbol_bitmap_ = nullptr;
};

// The Workspace of the EncodeService objects: all zero bytes until
// InitWorkspace.
extern Workspace& workspace;
