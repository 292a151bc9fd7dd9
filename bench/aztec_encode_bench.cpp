// Aztec Code: the encoder alone on a 100-character text against ZXing-C++'s
// writer, and the symbol sizes of a 200-text corpus against bwip-js's
// smaller form (compact or full-range) at the same error correction.
#include <benchmark/benchmark.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/summary.h"
#include "engine/matrix/aztec/aztec_encoder.h"

namespace {

// Exactly 100 bytes, as the static_assert checks; sizeof also counts the terminating null, hence
// the minus one.
constexpr char AZTEC_TEXT[] =
    "Order 2024-117: 12 crates @ 3.50 EUR each, ship to 14 Rue de la Paix, 75002 Paris. Ref TX/88-Q; ok!!";
static_assert(sizeof AZTEC_TEXT - 1 == 100);

// Given to our encoder as ecc_percent in our_sides and passed to the bwip-js script as its last
// argument, so both sides of the corpus comparison use the same value.
constexpr int CORPUS_PERCENT = 23;
constexpr char NO_LARGER[] = "aztec corpus share no larger than bwip-js";

// The second target names no benchmark: it reads the fraction that BM_AztecCorpusVersusBwipjs
// records under NO_LARGER.
const bool targets =
    add_ratio_target({"Aztec encode (100 characters) / ZXing-C++ Aztec encode", "BM_AztecEncode",
                      "BM_ZxingAztecEncode", 1.0, false}) &&
    add_ratio_target({"Aztec corpus: share of symbols no larger than bwip-js's", NO_LARGER, "", 1.0, true});

void BM_AztecEncode(benchmark::State& state) {
  SymbolData data;
  data.bytes = AZTEC_TEXT;
  AztecSymbol symbol;
  for (auto _ : state) {
    // An empty result from encode_aztec means success; any other result stops the benchmark with
    // an error.
    if (!encode_aztec(data, AztecSettings{}, symbol).empty()) return state.SkipWithError("the text is refused");
    benchmark::DoNotOptimize(symbol.grid.rows.data());
  }
  // Aztec symbols are square, so the width serves for both sides of the label.
  state.SetLabel(std::to_string(symbol.grid.width) + "x" + std::to_string(symbol.grid.width));
}
BENCHMARK(BM_AztecEncode)->Unit(benchmark::kMicrosecond);

void BM_ZxingAztecEncode(benchmark::State& state) {
  // A zero margin and a 1x1 size request leave the matrix at one module per pixel, so its width
  // compares with our grid width.
  const ZXing::MultiFormatWriter writer = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::Aztec).setMargin(0);
  int width = 0;
  for (auto _ : state) {
    ZXing::BitMatrix matrix = writer.encode(std::string(AZTEC_TEXT), 1, 1);
    width = matrix.width();
    benchmark::DoNotOptimize(width);
  }
  state.SetLabel(std::to_string(width) + "x" + std::to_string(width));
}
BENCHMARK(BM_ZxingAztecEncode)->Unit(benchmark::kMicrosecond);

std::string corpus_path() { return std::string(TRESSLIN_BENCH_PEERS) + "/../corpus/aztec.txt"; }

// The side of our smallest symbol for each corpus line, 0 when refused (a
// refusal where bwip-js makes a symbol counts as larger).
std::vector<int> our_sides(const std::string& corpus) {
  // A missing corpus file yields an empty vector, which the benchmark then reports as missing
  // sizes.
  std::ifstream in(corpus);
  std::vector<int> sides;
  AztecSettings settings;
  settings.ecc_percent = CORPUS_PERCENT;
  for (std::string line; std::getline(in, line);) {
    SymbolData data;
    data.bytes = line;
    AztecSymbol symbol;
    // A refused line still pushes 0, so each index stays aligned with the same line of bwip-js's
    // output.
    sides.push_back(encode_aztec(data, settings, symbol).empty() ? symbol.grid.width : 0);
  }
  return sides;
}

// bwip-js's sides from bench/peers/aztec_sizes.js, 0 where it made none.
std::vector<int> bwipjs_sides(const std::string& corpus) {
  // The script gets the corpus path and the same error-correction percentage, and prints one side
  // per line.
  const std::string command = "node '" + std::string(TRESSLIN_BENCH_PEERS) + "/aztec_sizes.js' '" + corpus + "' " +
                              std::to_string(CORPUS_PERCENT);
  std::vector<int> sides;
  FILE* output = ::popen(command.c_str(), "r");
  if (output == nullptr) return sides;
  char line[64];
  while (std::fgets(line, sizeof line, output) != nullptr) sides.push_back(std::atoi(line));
  // A nonzero exit status discards every side read, so partial output is never compared.
  return ::pclose(output) == 0 ? sides : std::vector<int>{};
}

// Runs once: bwip-js takes tens of seconds over the corpus.
void BM_AztecCorpusVersusBwipjs(benchmark::State& state) {
  std::vector<int> ours;
  std::vector<int> theirs;
  for (auto _ : state) {
    ours = our_sides(corpus_path());
    theirs = bwipjs_sides(corpus_path());
  }
  // Sides are paired by corpus line, so the two vectors must have the same length.
  if (ours.empty() || ours.size() != theirs.size())
    return state.SkipWithError("no bwip-js sizes (is bench/peers/node_modules/bwip-js installed?)");
  int compared = 0, no_larger = 0, smaller = 0;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    // A line bwip-js could not encode is left out of the share, whatever we made for it.
    if (theirs[i] == 0) continue;
    ++compared;
    // Our 0 never counts; for example, ours 23 against theirs 27 adds to both no_larger and
    // smaller, while 27 against 27 adds only to no_larger.
    no_larger += ours[i] != 0 && ours[i] <= theirs[i];
    smaller += ours[i] != 0 && ours[i] < theirs[i];
  }
  // For example, 180 of 200 compared gives 0.9; with nothing compared, the figure is 0.
  record_figure(NO_LARGER, compared == 0 ? 0 : static_cast<double>(no_larger) / compared);
  state.SetLabel(std::to_string(compared) + " texts at " + std::to_string(CORPUS_PERCENT) + "%: " +
                 std::to_string(smaller) + " smaller, " + std::to_string(compared - no_larger) + " larger");
}
BENCHMARK(BM_AztecCorpusVersusBwipjs)->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

}  // namespace
