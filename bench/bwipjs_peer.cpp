// bwip-js in one Node process, timed by its own script (bench/peers/).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/peers.h"
#include "bench/process_timer.h"
#include "bench/summary.h"

namespace {

constexpr int RUNS = 7;
constexpr int CALLS_PER_RUN = 200;
// A Code 128 label as PNG, scale 2, bars 100 pixels high, no text. bwip-js
// takes the bar height in millimetres at 72 dots per inch: 17.5 mm gives 100
// pixels at scale 2.
constexpr int LABEL_HEIGHT = 100;

// Best against best: bwip-js's best run, the best repetition of ours.
const bool targets = add_ratio_target(
    {"bwip-js toBuffer PNG / Encode2File PNG (in process, best runs)", "bwip-js toBuffer png",
     "BM_Encode2FileThroughIDispatch/png/best", 20, true});

}  // namespace

void measure_bwipjs() {
  const std::string script = std::string(TRESSLIN_BENCH_PEERS) + "/bwipjs_road.js";
  const std::string options =
      std::string("{\"bcid\":\"code128\",\"text\":\"") + BENCH_DATA + "\",\"scale\":2,\"height\":17.5,\"includetext\":false}";
  const std::string node = find_program("node");
  if (node.empty()) {
    std::printf("bwip-js: node is not installed; run make bench to install the peers\n");
    return;
  }
  const std::string command = "'" + node + "' '" + script + "' '" + options + "' " + std::to_string(RUNS) + " " +
                              std::to_string(CALLS_PER_RUN) + " " + std::to_string(LABEL_HEIGHT);
  FILE* output = ::popen(command.c_str(), "r");
  double seconds = 0;
  const bool read = output != nullptr && std::fscanf(output, "%lf", &seconds) == 1;
  const bool exited = output != nullptr && ::pclose(output) == 0;
  if (!read || !exited || seconds <= 0) {
    std::printf("bwip-js: no figure (is bench/peers/node_modules/bwip-js installed?)\n");
    return;
  }
  record_figure("bwip-js toBuffer png", seconds);
  std::printf("bwip-js toBuffer PNG, best of %d runs of %d calls: %.1f us a call\n", RUNS, CALLS_PER_RUN,
              seconds * 1e6);
}
