// What every codeword reader shares: the module rows of a symbol as the C
// interface gives them, and the outcome of reading its codewords back.
#pragma once

#include <tresslin/tresslin.h>

#include <span>
#include <string>
#include <vector>

#include "engine/reed_solomon.h"

namespace codeword_readers {

// Rows of modules, top row first, '1' dark and '0' light.
using SymbolRows = std::vector<std::string>;

inline SymbolRows rows_of(const tresslin_modules& modules) {
  SymbolRows rows;
  for (int r = 0; r < modules.row_count; ++r) rows.emplace_back(modules.rows[r], modules.width);
  return rows;
}

inline bool dark(const SymbolRows& rows, int row, int column) { return rows[row][column] == '1'; }

// The codewords read from a symbol and the first fault found: a pattern
// that is not where the standard puts it, or a block whose Reed-Solomon
// syndromes do not vanish. An empty fault means every check passed.
struct ReadBack {
  std::string fault;
  std::vector<int> codewords;  // in the order the symbol places them
  int blocks = 0;              // error-correction blocks checked

  bool passed() const { return fault.empty(); }
};

inline ReadBack refused(std::string fault) {
  ReadBack read;
  read.fault = std::move(fault);
  return read;
}

// Checks one block, data then check codewords, and names it in the fault.
template <class Field>
bool block_passes(ReadBack& read, std::span<const int> block, int check_count, int first_root, const char* name) {
  ++read.blocks;
  if (reed_solomon::syndromes_vanish<Field, int>(block, check_count, first_root)) return true;
  if (read.fault.empty())
    read.fault = std::string(name) + " block " + std::to_string(read.blocks) + " of " + std::to_string(block.size()) +
                 " codewords fails its Reed-Solomon check";
  return false;
}

}  // namespace codeword_readers
