// Reads the codewords of an Aztec Code symbol or rune back from its module
// rows (ISO/IEC 24778): the finder's rings, the mode message around it and
// its Reed-Solomon check over GF(16), then the layers' spiral of two-module
// dominoes from the outermost layer in, the reference grid lines of a
// full-range symbol left out, and the data's Reed-Solomon check over
// GF(2^6), GF(2^8), GF(2^10) or GF(2^12) by the layers.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/matrix/aztec/aztec_tables.h"
#include "tests/support/codeword_readers/symbol_rows.h"

namespace codeword_readers {
namespace aztec_detail {

struct Spot {
  int row;
  int column;
};

inline int ring_of(int row, int column, int centre) { return std::max(std::abs(row - centre), std::abs(column - centre)); }

// The finder's rings: dark at even distances from the centre up to its
// radius, light at odd ones.
inline bool finder_is_whole(const SymbolRows& rows, bool compact) {
  const int centre = static_cast<int>(rows.size()) / 2;
  const int radius = aztec::finder_radius(compact);
  for (int row = centre - radius; row <= centre + radius; ++row)
    for (int column = centre - radius; column <= centre + radius; ++column)
      if (dark(rows, row, column) != (ring_of(row, column, centre) % 2 == 0)) return false;
  return true;
}

// Whether a ring around the centre is all light: a full-range symbol's
// ring 5 is, a compact symbol's holds the orientation marks.
inline bool ring_is_light(const SymbolRows& rows, int ring) {
  const int centre = static_cast<int>(rows.size()) / 2;
  for (int row = centre - ring; row <= centre + ring; ++row)
    for (int column = centre - ring; column <= centre + ring; ++column)
      if (ring_of(row, column, centre) == ring && dark(rows, row, column)) return false;
  return true;
}

// The mode message's modules, most significant bit first: clockwise from
// the top left of the ring beside the finder, each side leaving its
// corners (the orientation marks) and, in full-range symbols, its middle
// (a reference grid line).
inline std::vector<Spot> mode_message_spots(int size, bool compact) {
  const int centre = size / 2, ring = aztec::mode_ring(compact);
  const int reach = compact ? 3 : 5;
  std::vector<Spot> spots;
  auto side = [&](auto spot_at) {
    for (int k = -reach; k <= reach; ++k)
      if (compact || k != 0) spots.push_back(spot_at(k));
  };
  side([&](int k) { return Spot{centre - ring, centre + k}; });
  side([&](int k) { return Spot{centre + k, centre + ring}; });
  side([&](int k) { return Spot{centre + ring, centre - k}; });
  side([&](int k) { return Spot{centre - k, centre - ring}; });
  return spots;
}

inline std::vector<int> words_of(const SymbolRows& rows, const std::vector<Spot>& spots, int bits, int flip) {
  std::vector<int> words;
  for (std::size_t k = 0; k < spots.size(); k += bits) {
    int word = 0;
    for (int b = 0; b < bits; ++b) word = word << 1 | (dark(rows, spots[k + b].row, spots[k + b].column) ? 1 : 0);
    words.push_back(word ^ flip);
  }
  return words;
}

// The symbol's index of a position counted without the reference grid
// lines: a full-range symbol has a line through its centre and one every
// 16 modules out from it.
inline int with_grid_lines(int base_index, int base_size, int size, bool compact) {
  if (compact) return base_index;
  const int half = base_size / 2, centre = size / 2;
  if (base_index < half) {
    const int out = half - base_index;
    return centre - out - (out - 1) / (aztec::GRID_SPACING - 1);
  }
  const int out = base_index - half + 1;
  return centre + out + (out - 1) / (aztec::GRID_SPACING - 1);
}

// The layers' modules in reading order: from the outermost layer in, each
// layer's four sides (down the left, along the bottom, up the right, back
// along the top), each side's dominoes one after the other, the outer
// module of a domino first.
inline std::vector<Spot> layer_spots(bool compact, int layers) {
  const int base = aztec::base_size(compact, layers), size = aztec::symbol_size(compact, layers);
  auto actual = [&](int row, int column) {
    return Spot{with_grid_lines(row, base, size, compact), with_grid_lines(column, base, size, compact)};
  };
  std::vector<Spot> spots;
  for (int layer = 0; layer < layers; ++layer) {
    const int low = 2 * layer, high = base - 1 - 2 * layer;
    const int dominoes = aztec::dominoes_per_side(compact, layers, layer);
    for (int j = 0; j < dominoes; ++j)
      for (int k = 0; k < 2; ++k) spots.push_back(actual(low + j, low + k));
    for (int j = 0; j < dominoes; ++j)
      for (int k = 0; k < 2; ++k) spots.push_back(actual(high - k, low + j));
    for (int j = 0; j < dominoes; ++j)
      for (int k = 0; k < 2; ++k) spots.push_back(actual(high - j, high - k));
    for (int j = 0; j < dominoes; ++j)
      for (int k = 0; k < 2; ++k) spots.push_back(actual(low + k, high - j));
  }
  return spots;
}

template <class Field>
void check_data(ReadBack& read, int check_count) {
  block_passes<Field>(read, read.codewords, check_count, 1, "Aztec");
}

// The compact mode message: 2 data words (layers - 1 in 2 bits, data
// codewords - 1 in 6) and 5 check words; the full-range one 4 data words
// (5 and 11 bits) and 6 check words.
struct ModeMessage {
  int layers = 0;
  int data_codewords = 0;
};

inline ModeMessage mode_message_value(const std::vector<int>& words, bool compact) {
  const int value = compact ? words[0] << 4 | words[1] : words[0] << 12 | words[1] << 8 | words[2] << 4 | words[3];
  const int count_bits = compact ? aztec::COMPACT_DATA_COUNT_BITS : aztec::FULL_DATA_COUNT_BITS;
  return {(value >> count_bits) + 1, (value & ((1 << count_bits) - 1)) + 1};
}

}  // namespace aztec_detail

// A rune: the compact finder and a mode message of one byte, its words
// inverted in alternate bits (1010...).
inline ReadBack read_aztec_rune(const SymbolRows& rows) {
  using namespace aztec_detail;
  if (rows.size() != aztec::RUNE_SIZE) return refused("Aztec rune: not 11 modules a side");
  if (!finder_is_whole(rows, true)) return refused("Aztec rune: the finder is broken");
  ReadBack read;
  read.codewords = words_of(rows, mode_message_spots(aztec::RUNE_SIZE, true), 4, 0b1010);
  block_passes<reed_solomon::Gf16>(read, read.codewords, 5, 1, "Aztec rune mode message");
  return read;
}

inline ReadBack read_aztec(const SymbolRows& rows) {
  using namespace aztec_detail;
  const int size = static_cast<int>(rows.size());
  for (const std::string& row : rows)
    if (static_cast<int>(row.size()) != size) return refused("Aztec: the symbol is not square");
  if (size == aztec::RUNE_SIZE) return read_aztec_rune(rows);
  if (size < aztec::symbol_size(true, 1)) return refused("Aztec: too small");
  const bool compact = !(ring_is_light(rows, aztec::finder_radius(true) + 1) && !ring_is_light(rows, 6));
  if (!finder_is_whole(rows, compact)) return refused("Aztec: the finder is broken");

  const std::vector<int> mode_words = words_of(rows, mode_message_spots(size, compact), 4, 0);
  ReadBack mode;
  if (!block_passes<reed_solomon::Gf16>(mode, mode_words, compact ? 5 : 6, 1, "Aztec mode message")) return mode;
  const ModeMessage message = mode_message_value(mode_words, compact);
  if (aztec::symbol_size(compact, message.layers) != size)
    return refused("Aztec: the mode message gives " + std::to_string(message.layers) + " layers, not the symbol's");

  const int bits = aztec::codeword_bits(message.layers);
  const int total = aztec::total_codewords(compact, message.layers);
  if (message.data_codewords >= total) return refused("Aztec: the mode message leaves no check codewords");
  const std::vector<Spot> spots = layer_spots(compact, message.layers);
  // The layers' bits left over by whole codewords come first.
  const int skipped = static_cast<int>(spots.size()) - total * bits;
  ReadBack read;
  for (int k = 0; k < total; ++k) {
    int word = 0;
    for (int b = 0; b < bits; ++b) {
      const Spot& spot = spots[skipped + k * bits + b];
      word = word << 1 | (dark(rows, spot.row, spot.column) ? 1 : 0);
    }
    read.codewords.push_back(word);
  }
  // Data codewords are stuffed so that none is all zeros or all ones.
  for (int k = 0; k < message.data_codewords; ++k)
    if (read.codewords[k] == 0 || read.codewords[k] == (1 << bits) - 1)
      return refused("Aztec: data codeword " + std::to_string(k + 1) + " is all zeros or all ones");
  const int check_count = total - message.data_codewords;
  switch (bits) {
    case 6: check_data<reed_solomon::Gf64>(read, check_count); break;
    case 8: check_data<reed_solomon::Gf256>(read, check_count); break;
    case 10: check_data<reed_solomon::Gf1024>(read, check_count); break;
    default: check_data<reed_solomon::Gf4096>(read, check_count); break;
  }
  return read;
}

}  // namespace codeword_readers
