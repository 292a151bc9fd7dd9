// The programs Tresslin is timed against, run after the benchmarks: bwip-js
// (bench/peers/, from npm) drawing the label as PNG in one Node process, and
// GNU barcode writing it as PostScript, whole process against whole process.
// Each records its figures (summary.h); a missing peer is reported and
// skipped.
#pragma once

#include "bench/barcode_picture.h"  // BENCH_DATA, the label's text

// Figure "bwip-js toBuffer png": the best per-call time of several runs.
void measure_bwipjs();
// Figures "process ratio, no text" and "process ratio, text bottom": the
// median of paired runs' ratios of `tresslin encode` to `barcode`.
void compare_whole_processes();

// Figures "bwip-js road NAME": the best per-call time of bwip-js drawing
// each 2D symbol of matrix_road_bench.cpp.
void measure_bwipjs_matrix_roads();
// Figure "parallel threads over processes": the C interface's speed-up on
// two threads over its speed-up in two processes.
void measure_parallel_labels();

inline void run_peers() {
  measure_bwipjs();
  measure_bwipjs_matrix_roads();
  compare_whole_processes();
  measure_parallel_labels();
}
