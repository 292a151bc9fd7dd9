// The figures a benchmark run gathers (median times of the benchmarks, the
// peers' times, paired ratios) and the ratio targets printed after the
// table. Each benchmark file states the targets it stands for with
// add_ratio_target, next to the benchmarks it names.
#pragma once

#include <string>

struct RatioTarget {
  std::string label;
  std::string numerator;    // a figure's name
  std::string denominator;  // a figure's name; empty when the numerator is a ratio already
  double limit;
  bool at_least;  // met when the ratio is >= limit; else when it is <= limit
};

// Returns true, so that a file can state its targets in a static initialiser.
bool add_ratio_target(const RatioTarget& target);

// Figures are seconds (or ratios), named by benchmark name ("BM_SavePng")
// or by what a peer measured.
void record_figure(const std::string& name, double value);
// 0 when nothing was recorded under the name.
double figure(const std::string& name);

// One line per target: its ratio, the limit and whether it was met; targets
// whose figures are missing say so.
void print_ratio_targets();
