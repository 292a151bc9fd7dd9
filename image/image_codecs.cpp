// The codec table: BMP, GIF and PNG by format number, in the order format
// detection tries them.
#include "image/image_codecs.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "image/bmp_codec.h"
#include "image/gif_encoder.h"
#include "image/png_codec.h"

// A codec object holds tens of kilobytes of tables: it lives on the heap.
template <typename CodecClass>
bool ImageCodecs::EncodeWith(TxImage& image, TxFile* stream) {
  const auto codec = std::make_unique<CodecClass>();
  codec->Ghost(&image);
  return codec->Encode(stream) || image.Fail(codec->GetLastError());
}

// The codec takes the caller's settings (frame, escape, codec options) but
// keeps its own format number.
template <typename CodecClass>
bool ImageCodecs::DecodeWith(TxImage& image, TxFile* stream) {
  const auto codec = std::make_unique<CodecClass>();
  const DWORD format = codec->GetType();
  codec->CopyInfo(image);
  codec->Info.Type = format;
  if (codec->Decode(stream)) return image.Transfer(*codec) || image.Fail("a ghost image cannot be loaded");
  image.Info.NumFrames = codec->Info.NumFrames;
  return image.Fail(codec->GetLastError());
}

const ImageCodecs::Codec ImageCodecs::TABLE[] = {
    {FORMAT_BMP, EncodeWith<TxBmpCodec>, DecodeWith<TxBmpCodec>},
    {FORMAT_GIF, EncodeWith<TxImageGIF>, DecodeWith<TxImageGIF>},
    {FORMAT_PNG, EncodeWith<TxPngCodec>, DecodeWith<TxPngCodec>},
};

std::span<const ImageCodecs::Codec> ImageCodecs::All() { return TABLE; }

const ImageCodecs::Codec* ImageCodecs::Find(DWORD format) {
  const auto found = std::find_if(std::begin(TABLE), std::end(TABLE),
                                  [format](const Codec& codec) { return codec.format == format; });
  return found == std::end(TABLE) ? nullptr : found;
}
