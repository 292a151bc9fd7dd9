// The codecs by format number: one table that saving, loading and format
// detection share. Internal to the image library.
#pragma once

#include <span>

#include "image/tximage.h"

struct __attribute__((visibility("hidden"))) ImageCodecs {
  struct Codec {
    DWORD format;
    // Writes the image through a codec that is a ghost of it.
    bool (*encode)(TxImage& image, TxFile* stream);
    // Decodes into a fresh codec that took the image's settings, and moves
    // the result into the image; on failure the codec's message (and frame
    // count) reach the image instead.
    bool (*decode)(TxImage& image, TxFile* stream);
  };

  // The codec of a format number, or null.
  static const Codec* Find(DWORD format);
  // Every codec, in the order detection tries them.
  static std::span<const Codec> All();

 private:
  template <typename CodecClass>
  static bool EncodeWith(TxImage& image, TxFile* stream);
  template <typename CodecClass>
  static bool DecodeWith(TxImage& image, TxFile* stream);

  static const Codec TABLE[];
};
