// The GIF codec class TxImageGIF is public: <tresslin/gif_encoder.h> declares
// it. Its members are defined over several sources: gif_encoder.cpp
// (settings, blocks, mosaic, animation), gif_lzw_writer.cpp,
// gif_lzw_two_colour.cpp (the LZW writer's road for pictures of two
// indices), gif_rle_writer.cpp, gif_decoder.cpp (blocks, extensions, frames)
// and gif_lzw_reader.cpp; gif_screen.cpp composes the frames.
#pragma once

#include <tresslin/gif_encoder.h>
