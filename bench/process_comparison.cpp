// Whole process against whole process: `tresslin encode` of the label
// against GNU barcode writing it as PostScript, in pairs run one right after
// the other (the order alternating), so that both see the same load; the
// figure is the median of the pairs' ratios. Each process writes a new file.
// The program runs with an empty registry (the module beside it is used) and
// a cache folder of this run, filled by a first run that is not counted.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/peers.h"
#include "bench/process_timer.h"
#include "bench/scratch.h"
#include "bench/summary.h"

namespace {

constexpr int PAIRS = 41;

struct Comparison {
  const char* name;  // the figure's name
  const char* label;
  std::vector<std::string> text_options;
  double limit;
};

const Comparison comparisons[] = {
    {"process ratio, no text", "tresslin encode / barcode (whole process, paired)", {}, 1.0},
    {"process ratio, text bottom", "tresslin encode --text bottom / barcode (same)", {"--text", "bottom"}, 1.5},
};

const bool targets = [] {
  for (const Comparison& c : comparisons) {
    add_ratio_target({c.label, c.name, "", c.limit, false});
  }
  return true;
}();

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::vector<std::string> tresslin_command(const Comparison& c) {
  std::vector<std::string> args = {TRESSLIN_CLI, "encode", "-s", "20", "-d", BENCH_DATA};
  args.insert(args.end(), c.text_options.begin(), c.text_options.end());
  args.push_back(fresh_file("process", "png"));
  return args;
}

std::vector<std::string> barcode_command(const std::string& barcode) {
  return {barcode, "-e", "128", "-b", BENCH_DATA, "-o", fresh_file("barcode", "ps")};
}

void compare(const Comparison& c, const std::string& barcode, const std::vector<std::string>& environment) {
  // The first runs fill caches and are not counted.
  if (time_process(tresslin_command(c), environment) < 0 || time_process(barcode_command(barcode)) < 0) {
    std::printf("%s: a program failed\n", c.name);
    return;
  }
  std::vector<double> ours, theirs, ratios;
  for (int pair = 0; pair < PAIRS; ++pair) {
    double a, b;
    if (pair % 2 == 0) {
      a = time_process(tresslin_command(c), environment);
      b = time_process(barcode_command(barcode));
    } else {
      b = time_process(barcode_command(barcode));
      a = time_process(tresslin_command(c), environment);
    }
    if (a < 0 || b < 0) {
      std::printf("%s: a program failed\n", c.name);
      return;
    }
    ours.push_back(a);
    theirs.push_back(b);
    ratios.push_back(a / b);
  }
  record_figure(c.name, median(ratios));
  std::printf("%s: tresslin encode %.2f ms, barcode %.2f ms (medians of %d pairs)\n", c.name, median(ours) * 1e3,
              median(theirs) * 1e3, PAIRS);
}

}  // namespace

void compare_whole_processes() {
#ifdef TRESSLIN_CLI
  const std::string barcode = find_program("barcode");
  if (barcode.empty()) {
    std::printf("GNU barcode is not installed; run make bench to install the peers\n");
    return;
  }
  const std::vector<std::string> environment = {"TRESSLIN_REGISTRY=" + scratch_folder() + "/registry",
                                                "XDG_CACHE_HOME=" + scratch_folder() + "/cache"};
  std::vector<double> empty;
  for (int run = 0; run < 11; ++run) empty.push_back(time_process({"/bin/true"}));
  for (const Comparison& c : comparisons) compare(c, barcode, environment);
  std::printf("an empty process (/bin/true): %.2f ms (median of 11)\n", median(empty) * 1e3);
  clear_scratch_folder();
#else
  std::printf("whole-process comparison: the tresslin program was not found beside the library\n");
#endif
}
