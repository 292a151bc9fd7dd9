// The minimal encodation of Data Matrix data: the runs of modes that give
// the fewest data codewords over every sequence of modes.
#pragma once

#include <span>
#include <vector>

#include "engine/matrix/datamatrix/dm_modes.h"

namespace datamatrix {

// Input units [first, first + count) encoded in one mode.
struct Run {
  Mode mode;
  int first;
  int count;
};

struct EncodationPlan {
  std::vector<Run> runs;
  // The fewest data codewords that hold the runs, the end-of-data rules
  // applied: a symbol of at least this many data codewords holds them.
  int codewords = 0;
};

// units are bytes 0-255 and FNC1_UNIT.
EncodationPlan plan_encodation(std::span<const int> units);

}  // namespace datamatrix
