// What the GIF encoder and decoder share: the signature, the block labels,
// the LZW code limits and the bit masks of the code packer and unpacker.
// Internal to the image library.
#pragma once

#include "platform/win_types.h"

namespace gif_format {

constexpr char SIGNATURE[] = "GIF89a";
// Every version a reader accepts starts with these four bytes.
constexpr char SIGNATURE_PREFIX[] = "GIF8";
constexpr char LOOP_APPLICATION[] = "NETSCAPE2.0";
constexpr int SIGNATURE_LENGTH = 6;
constexpr int APPLICATION_ID_LENGTH = 11;
// The loop application's sub-block that holds the loop count.
constexpr BYTE LOOP_SUB_BLOCK_ID = 1;
static_assert(sizeof(SIGNATURE) - 1 == SIGNATURE_LENGTH &&
              sizeof(LOOP_APPLICATION) - 1 == APPLICATION_ID_LENGTH);

constexpr BYTE EXTENSION_INTRODUCER = 0x21;
constexpr BYTE GRAPHIC_CONTROL_LABEL = 0xF9;
constexpr BYTE COMMENT_LABEL = 0xFE;
constexpr BYTE APPLICATION_LABEL = 0xFF;
constexpr BYTE IMAGE_SEPARATOR = 0x2C;
constexpr BYTE TRAILER = 0x3B;

// Graphic control extension: its data size and the fields of its flags.
constexpr BYTE CONTROL_BLOCK_SIZE = 4;
constexpr BYTE TRANSPARENT_FLAG = 0x01;
constexpr int DISPOSAL_SHIFT = 2;
constexpr BYTE DISPOSAL_MASK = 7;

// Screen and image descriptor flags.
constexpr BYTE COLOR_TABLE_FLAG = 0x80;
constexpr BYTE INTERLACE_FLAG = 0x40;
constexpr BYTE TABLE_SIZE_MASK = 0x07;

// The encoder's mosaic form cuts a true-colour picture into tiles of at most
// this size, each with its own colour table, from the top-left corner.
constexpr long TILE_WIDTH = 17;
constexpr long TILE_HEIGHT = 15;

constexpr int MAX_BITS = 12;
constexpr int MAX_CODES = 1 << MAX_BITS;  // 4096
constexpr int MAX_COMMENT = 255;

// Masks of the low n bits, n from 0 to 16.
constexpr LONG CODE_MASKS[] = {0x0000, 0x0001, 0x0003, 0x0007, 0x000F, 0x001F,
                               0x003F, 0x007F, 0x00FF, 0x01FF, 0x03FF, 0x07FF,
                               0x0FFF, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF};
static_assert(sizeof(CODE_MASKS) / sizeof(CODE_MASKS[0]) == 17);

// Entries of a colour table whose size field is bits: 2^(bits + 1).
constexpr int table_entries(BYTE flags) { return 2 << (flags & TABLE_SIZE_MASK); }

}  // namespace gif_format
