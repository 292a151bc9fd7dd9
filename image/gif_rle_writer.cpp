// The run-length writer of TxImageGIF. It emits only codes an LZW reader
// accepts: after a clear code, a run of one pixel p makes the reader define
// "pp", "ppp", ... with each further code, so runs can be sent as those
// growing codes without building a table here.
#include "image/gif_encoder.h"
#include "image/gif_format.h"

using namespace gif_format;

// Run-length encodes the pixels into LZW codes a reader accepts without building a table here.
// After a clear, the reader's next code after k codes is code_clear + 1 + k, so max_ocodes keeps
// it at most MAX_CODES - 2. A pending run is flushed before the end check, so the last run goes
// out before the end code.
void TxImageGIF::compressRLE(int init_bits, TxFile* outfile) {
  OutFile = outfile;
  StartBits = init_bits;
  tag_RLE rle{};
  rle.code_clear = 1 << (init_bits - 1);
  rle.code_eof = rle.code_clear + 1;
  rle.rl_basecode = rle.code_clear + 2;
  rle.out_bump_init = rle.code_clear - 1;
  rle.out_clear_init = init_bits <= 3 ? 9 : rle.code_clear - 2;
  rle.out_bits_init = init_bits;
  rle.max_ocodes = (MAX_CODES - 3) - rle.code_clear;
  rle_clear(&rle);
  rle_output(rle.code_clear, &rle);
  for (;;) {
    const int c = GifNextPixel();
    if (rle.rl_count > 0 && c != rle.rl_pixel) rle_flush(&rle);
    if (c == -1) break;
    if (rle.rl_count > 0 && rle.rl_pixel == c) {
      ++rle.rl_count;
    } else {
      rle.rl_pixel = c;
      rle.rl_count = 1;
    }
  }
  rle_output(rle.code_eof, &rle);
  rle_output_flush(&rle);
}

void TxImageGIF::rle_clear(tag_RLE* rle) {
  rle->out_bits = rle->out_bits_init;
  rle->out_bump = rle->out_bump_init;
  rle->out_clear = rle->out_clear_init;
  rle->out_count = 0;
  rle->rl_table_max = 0;
  rle->just_cleared = 1;
}

// Picks the cheapest form: a lone pixel is sent as itself, a run right after a clear grows new
// codes, and a run of the pixel whose runs are already defined reuses them.
void TxImageGIF::rle_flush(tag_RLE* rle) {
  if (rle->rl_count == 1) {
    rle_output_plain(rle->rl_pixel, rle);
  } else if (rle->just_cleared) {
    rle_flush_fromclear(rle->rl_count, rle);
  } else if (rle->rl_table_max < 2 || rle->rl_table_pixel != rle->rl_pixel) {
    rle_flush_clearorrep(rle->rl_count, rle);
  } else {
    rle_flush_withtable(rle->rl_count, rle);
  }
  rle->rl_count = 0;
}

void TxImageGIF::rle_flush_withtable(int count, tag_RLE* rle) {
  // Each code rl_basecode + n - 2 stands for n pixels of rl_table_pixel. For example, with
  // rl_table_max 4 and count 10 it sends rl_basecode + 2 twice and rl_basecode + 0 for the 2 left
  // over.
  int repmax = count / rle->rl_table_max;
  int leftover = count % rle->rl_table_max;
  int repleft = leftover ? 1 : 0;
  if (rle->out_count + repmax + repleft > rle->max_ocodes) {
    repmax = rle->max_ocodes - rle->out_count;
    leftover = count - repmax * rle->rl_table_max;
    repleft = 1 + static_cast<int>(rle_compute_triangle_count(leftover, rle->max_ocodes));
  }
  // A clear plus growing runs wins when it takes fewer codes than the repeats.
  if (1 + static_cast<int>(rle_compute_triangle_count(count, rle->max_ocodes)) <
      repmax + repleft) {
    rle_output(rle->code_clear, rle);
    rle_clear(rle);
    rle_flush_fromclear(count, rle);
    return;
  }
  // Raising out_clear stops rle_output_plain from clearing between repeats, which would undefine
  // the run codes. rle_reset_out_clear puts the limit back afterwards.
  rle->out_clear = rle->max_ocodes;
  for (; repmax > 0; --repmax) rle_output_plain(rle->rl_basecode + rle->rl_table_max - 2, rle);
  if (leftover) {
    if (rle->just_cleared) {
      rle_flush_fromclear(leftover, rle);
    } else if (leftover == 1) {
      rle_output_plain(rle->rl_pixel, rle);
    } else {
      rle_output_plain(rle->rl_basecode + leftover - 2, rle);
    }
  }
  rle_reset_out_clear(rle);
}

void TxImageGIF::rle_flush_clearorrep(int count, tag_RLE* rle) {
  // For example, count 10 from a clear costs 1 + 4 codes (1+2+3+4 pixels), fewer than 10 plain
  // pixels, so it clears.
  const int with_clear = 1 + static_cast<int>(rle_compute_triangle_count(count, rle->max_ocodes));
  if (with_clear < count) {
    rle_output(rle->code_clear, rle);
    rle_clear(rle);
    rle_flush_fromclear(count, rle);
    return;
  }
  for (; count > 0; --count) rle_output_plain(rle->rl_pixel, rle);
}

void TxImageGIF::rle_flush_fromclear(int count, tag_RLE* rle) {
  rle->out_clear = rle->max_ocodes;
  rle->rl_table_pixel = rle->rl_pixel;
  // n is the run length of the next code. The reader defines each code as the previous string plus
  // p, so lengths 1, 2, 3, ... become available in turn. A shorter tail still defines an entry of
  // length n, which is why rl_table_max grows by one. A clear inside rle_output_plain zeroes
  // out_count and starts n again at 1.
  int n = 1;
  while (count > 0) {
    if (n == 1) {
      rle->rl_table_max = 1;
      rle_output_plain(rle->rl_pixel, rle);
      --count;
    } else if (count >= n) {
      rle->rl_table_max = n;
      rle_output_plain(rle->rl_basecode + n - 2, rle);
      count -= n;
    } else if (count == 1) {
      ++rle->rl_table_max;
      rle_output_plain(rle->rl_pixel, rle);
      count = 0;
    } else {
      ++rle->rl_table_max;
      rle_output_plain(rle->rl_basecode + count - 2, rle);
      count = 0;
    }
    n = rle->out_count == 0 ? 1 : n + 1;
  }
  rle_reset_out_clear(rle);
}

void TxImageGIF::rle_output_plain(int c, tag_RLE* rle) {
  rle->just_cleared = 0;
  rle_output(c, rle);
  ++rle->out_count;
  // This tracks the reader's code width. For example, with init_bits 3 the width grows after 3
  // codes, when the reader's next code reaches 8, and again after 11.
  if (rle->out_count >= rle->out_bump) {
    ++rle->out_bits;
    rle->out_bump += 1 << (rle->out_bits - 1);
  }
  // Once the count reaches out_clear, a clear code goes out and the counts start again.
  if (rle->out_count >= rle->out_clear) {
    rle_output(rle->code_clear, rle);
    rle_clear(rle);
  }
}

void TxImageGIF::rle_reset_out_clear(tag_RLE* rle) {
  rle->out_clear = rle->out_clear_init;
  if (rle->out_count >= rle->out_clear) {
    rle_output(rle->code_clear, rle);
    rle_clear(rle);
  }
}

// Codes needed to send count pixels as growing runs from a clear, with at
// most nrepcodes codes between clears.
unsigned int TxImageGIF::rle_compute_triangle_count(unsigned int count, unsigned int nrepcodes) {
  unsigned int cost = 0;
  const unsigned int per_clear = (nrepcodes * (nrepcodes + 1)) / 2;
  // Each clear covers at most 1 + 2 + ... + nrepcodes pixels with nrepcodes codes. A remainder
  // needs the smallest n with n(n+1)/2 >= count; the two loops correct the square-root guess to
  // exactly that n.
  while (count >= per_clear) {
    cost += nrepcodes;
    count -= per_clear;
  }
  if (count > 0) {
    unsigned int n = rle_isqrt(count);
    while (n * (n + 1) >= 2 * count) --n;
    while (n * (n + 1) < 2 * count) ++n;
    cost += n;
  }
  return cost;
}

unsigned int TxImageGIF::rle_isqrt(unsigned int x) {
  // Newton's method starts from a power of two above the root. For example, x = 10 starts at r =
  // 4, then moves to 3 and returns 3.
  if (x < 2) return x;
  unsigned int r = 1;
  for (unsigned int v = x; v; v >>= 2) r <<= 1;
  for (;;) {
    const unsigned int next = (x / r + r) / 2;
    if (next == r || next == r + 1) return r;
    r = next;
  }
}

void TxImageGIF::rle_write_block(tag_RLE* rle) {
  // Each data sub-block is written as a length byte followed by its bytes.
  PutByte(OutFile, static_cast<BYTE>(rle->oblen));
  PutBytes(OutFile, rle->oblock, rle->oblen);
  rle->oblen = 0;
}

void TxImageGIF::rle_block_out(BYTE c, tag_RLE* rle) {
  rle->oblock[rle->oblen++] = c;
  if (rle->oblen >= 255) rle_write_block(rle);
}

void TxImageGIF::rle_block_flush(tag_RLE* rle) {
  if (rle->oblen > 0) rle_write_block(rle);
}

void TxImageGIF::rle_output(int val, tag_RLE* rle) {
  // Codes are packed low bits first at the current width, and whole bytes go out at once.
  rle->obuf |= static_cast<unsigned int>(val) << rle->obits;
  rle->obits += rle->out_bits;
  while (rle->obits >= 8) {
    rle_block_out(static_cast<BYTE>(rle->obuf & 0xFF), rle);
    rle->obuf >>= 8;
    rle->obits -= 8;
  }
}

void TxImageGIF::rle_output_flush(tag_RLE* rle) {
  // The final partial byte is padded with zero bits before the last block is written.
  if (rle->obits > 0) rle_block_out(static_cast<BYTE>(rle->obuf & 0xFF), rle);
  rle_block_flush(rle);
}
