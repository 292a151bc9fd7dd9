// The whole road of a 2D, stacked or GS1 symbol to a PNG in memory, through
// the C interface, against bwip-js drawing the same symbol at the same
// scale in one Node process: at least 100 times faster for each.
#include <benchmark/benchmark.h>
#include <tresslin/tresslin.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/peers.h"
#include "bench/process_timer.h"
#include "bench/summary.h"

namespace {

// Passed to bwipjs_road.js as its run and call counts; the printed line reports the best of RUNS
// runs of CALLS_PER_RUN calls.
constexpr int RUNS = 5;
constexpr int CALLS_PER_RUN = 40;

const char URL[] =
    "https://www.example.com/products/catalogue/item?id=1234567890&ref=newsletter&utm_source=mail&lang=en-GB";
const char TEXT[] =
    "Tresslin draws the symbols people need today: QR Code, Data Matrix, PDF417, MaxiCode, Aztec, DataBar!";

// A symbol of the road: our name and settings, and bwip-js's options.
struct RoadSymbol {
  const char* name;  // the benchmark's argument and the figures' suffix
  const char* symbology;
  const char* data;
  int ecc;
  const char* bwipjs_options;  // JSON without the text
};

// Each entry becomes one benchmark, one ratio target and one bwip-js run, all tied together by its
// name.
const RoadSymbol SYMBOLS[] = {
    {"qr", "qr", URL, 1, R"("bcid": "qrcode", "eclevel": "M", "scale": 2)"},
    {"datamatrix", "datamatrix", URL, -1, R"("bcid": "datamatrix", "scale": 2)"},
    {"pdf417", "pdf417", TEXT, -1, R"("bcid": "pdf417", "scale": 2)"},
    {"maxicode", "maxicode", "MaxiCode in the bench, mode 4", -1, R"("bcid": "maxicode", "scale": 2)"},
    {"aztec", "aztec", TEXT, -1, R"("bcid": "azteccode", "scale": 2)"},
    {"databar-expanded", "databar-expanded", "(01)98898765432106(3202)012345(15)991231", -1,
     R"("bcid": "databarexpanded", "scale": 2, "parse": false)"},
};

// Each target sets the bwip-js figure against the best repetition of our benchmark for the same
// symbol, with 100 as the bar.
const bool targets = [] {
  for (const RoadSymbol& s : SYMBOLS)
    add_ratio_target({std::string("bwip-js toBuffer / C interface PNG, ") + s.name,
                      std::string("bwip-js road ") + s.name, std::string("BM_MatrixRoadPng/") + s.name + "/best", 100,
                      true});
  return true;
}();

// Looks the symbology up by name, which also sets the GS1 flag, then encodes a PNG into a buffer
// the library allocates and frees it at once; an unknown name returns false before any encoding.
bool encode_png(const RoadSymbol& s) {
  tresslin_options options;
  tresslin_options_init(&options);
  if (tresslin_symbology_by_name(s.symbology, &options.symbology, &options.gs1) != TRESSLIN_OK) return false;
  options.data = s.data;
  options.ecc = s.ecc;
  unsigned char* bytes = nullptr;
  size_t size = 0;
  bool made = tresslin_encode(&options, TRESSLIN_PNG, &bytes, &size, nullptr, 0) == TRESSLIN_OK;
  tresslin_free(bytes);
  return made;
}

// Stops with an error at the first refusal, so no time is reported for that symbol.
void BM_MatrixRoadPng(benchmark::State& state, const RoadSymbol& s) {
  for (auto _ : state)
    if (!encode_png(s)) return state.SkipWithError("the symbol was refused");
}

// The best statistic is the minimum over repetitions, the figure the targets compare with
// bwip-js's best run.
const bool registered = [] {
  for (const RoadSymbol& s : SYMBOLS)
    benchmark::RegisterBenchmark((std::string("BM_MatrixRoadPng/") + s.name).c_str(), BM_MatrixRoadPng, s)
        ->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics("best", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
  return true;
}();

// A JSON string of plain ASCII text.
std::string json_text(const char* text) {
  std::string out = "\"";
  for (const char* c = text; *c; ++c) out += *c == '"' || *c == '\\' ? std::string("\\") + *c : std::string(1, *c);
  return out + "\"";
}

}  // namespace

// Does nothing when node cannot be found; otherwise, for each symbol, runs bwipjs_road.js and
// takes the first number of its output as the seconds a call.
void measure_bwipjs_matrix_roads() {
  const std::string node = find_program("node");
  if (node.empty()) return;
  for (const RoadSymbol& s : SYMBOLS) {
    const std::string options = std::string("{") + s.bwipjs_options + ", \"text\": " + json_text(s.data) + "}";
    const std::string command = "'" + node + "' '" + TRESSLIN_BENCH_PEERS + "/bwipjs_road.js' '" + options + "' " +
                                std::to_string(RUNS) + " " + std::to_string(CALLS_PER_RUN) + " 2>&1";
    FILE* output = ::popen(command.c_str(), "r");
    double seconds = 0;
    bool read = output != nullptr && std::fscanf(output, "%lf", &seconds) == 1;
    // The exit status is not checked; only a positive number read counts.
    if (output != nullptr) ::pclose(output);
    if (!read || seconds <= 0) {
      std::printf("bwip-js %s: no figure\n", s.name);
      continue;
    }
    // Recorded under the name that this symbol's ratio target reads.
    record_figure(std::string("bwip-js road ") + s.name, seconds);
    std::printf("bwip-js toBuffer %s, best of %d runs of %d calls: %.1f us a call\n", s.name, RUNS, CALLS_PER_RUN,
                seconds * 1e6);
  }
}
