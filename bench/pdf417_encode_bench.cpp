// PDF417: the encoder alone on a 100-character text against ZXing-C++'s
// writer, both at the same error correction level; and the data codewords
// of a 200-text corpus against bwip-js's at the same level.
#include <benchmark/benchmark.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/summary.h"
#include "engine/matrix/pdf417/pdf417_encoder.h"

namespace {

// The static_assert below holds this text to exactly 100 bytes, so any edit must keep that length
// or compilation fails.
constexpr char PDF417_TEXT[] =
    "Invoice 2024-0517/AB, order #1038: 12 boxes of blue widgets, ship to 14 Elm Street, Springfield. Ok!";
// sizeof counts the terminating null, hence the minus one.
static_assert(sizeof PDF417_TEXT - 1 == 100);
// The recommended level for the text's 55 data codewords.
constexpr int TEXT_LEVEL = 3;
// A lower level than the timed text's, passed both to our encoder and to the bwip-js script so
// that both counts come from the same error correction level.
constexpr int CORPUS_LEVEL = 2;
// The same string is the target's numerator name and the name record_figure stores the share
// under, so the two cannot drift apart.
constexpr char NO_LONGER[] = "pdf417 corpus share no longer than bwip-js";

// Evaluated during static initialisation, so both targets are registered before any benchmark
// runs.
const bool targets =
    add_ratio_target({"PDF417 encode (100 characters) / ZXing-C++ PDF417 encode", "BM_Pdf417Encode",
                      "BM_ZxingPdf417Encode", 1.0, false}) &&
    add_ratio_target({"PDF417 corpus: share of texts in no more codewords than bwip-js", NO_LONGER, "", 1.0, true});

void BM_Pdf417Encode(benchmark::State& state) {
  SymbolData data;
  data.bytes = PDF417_TEXT;
  Pdf417Settings settings;
  settings.ecc = TEXT_LEVEL;
  Pdf417Symbol symbol;
  for (auto _ : state) {
    // A non-empty result from encode_pdf417 means the text was refused; the same symbol object is
    // passed on every iteration.
    if (!encode_pdf417(data, settings, symbol).empty()) return state.SkipWithError("the text is refused");
    benchmark::DoNotOptimize(symbol.grid.rows.data());
  }
  // The label reports the symbol from the last iteration.
  state.SetLabel(std::to_string(symbol.columns) + " columns x " + std::to_string(symbol.rows) + " rows");
}
BENCHMARK(BM_Pdf417Encode)->Unit(benchmark::kMicrosecond);

void BM_ZxingPdf417Encode(benchmark::State& state) {
  // Built once outside the loop, so only encode is timed, with no margin around the symbol.
  const ZXing::MultiFormatWriter writer =
      ZXing::MultiFormatWriter(ZXing::BarcodeFormat::PDF417).setEccLevel(TEXT_LEVEL).setMargin(0);
  int width = 0;
  for (auto _ : state) {
    // The text is copied into a std::string inside the loop, so that copy is timed along with the
    // encode.
    ZXing::BitMatrix matrix = writer.encode(std::string(PDF417_TEXT), 1, 1);
    width = matrix.width();
    benchmark::DoNotOptimize(width);
  }
  state.SetLabel(std::to_string(width) + " modules wide");
}
BENCHMARK(BM_ZxingPdf417Encode)->Unit(benchmark::kMicrosecond);

// TRESSLIN_BENCH_PEERS is a compile-time path, and the corpus sits in a sibling folder of it.
std::string corpus_path() { return std::string(TRESSLIN_BENCH_PEERS) + "/../corpus/pdf417.txt"; }

// A corpus line as SymbolData reads it: "hex:..." as raw bytes, else text
// with its escapes undone.
struct CorpusText {
  std::string bytes;
  bool raw = false;
};

CorpusText corpus_text(const std::string& line) {
  CorpusText text;
  // Each pair of hex digits after the prefix becomes one byte. For example, "hex:414" gives 'A',
  // and the odd trailing digit is dropped because k + 1 is then not below the size.
  if (line.rfind("hex:", 0) == 0) {
    text.raw = true;
    for (std::size_t k = 4; k + 1 < line.size(); k += 2)
      text.bytes.push_back(static_cast<char>(std::stoi(line.substr(k, 2), nullptr, 16)));
    return text;
  }
  for (std::size_t k = 0; k < line.size(); ++k) {
    // A backslash on the last character of a line is kept as is.
    if (line[k] != '\\' || k + 1 == line.size()) {
      text.bytes.push_back(line[k]);
      continue;
    }
    const char escaped = line[++k];
    // Only t, r and n are translated. Any other escaped character stands for itself, so a doubled
    // backslash gives one backslash.
    text.bytes.push_back(escaped == 't' ? '\t' : escaped == 'r' ? '\r' : escaped == 'n' ? '\n' : escaped);
  }
  return text;
}

std::vector<CorpusText> corpus_texts() {
  std::ifstream in(corpus_path());
  std::vector<CorpusText> texts;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') texts.push_back(corpus_text(line));
  return texts;
}

// The data codewords after the length descriptor, without the pads, as
// bench/peers/pdf417_sizes.js counts bwip-js's; 0 when refused.
int our_data_codewords(const CorpusText& text) {
  SymbolData data;
  data.bytes = text.bytes;
  data.raw = text.raw;
  Pdf417Settings settings;
  settings.ecc = CORPUS_LEVEL;
  Pdf417Symbol symbol;
  if (!encode_pdf417(data, settings, symbol).empty()) return 0;
  // codewords[0] is read as the count of the descriptor plus the data codewords with their pads.
  // Trailing 900s are dropped, and the final minus one removes the descriptor. For example, a
  // descriptor of 12 with codewords 9 to 11 equal to 900 gives end 9 and a result of 8.
  int end = symbol.codewords[0];
  while (end > 1 && symbol.codewords[end - 1] == 900) --end;
  return end - 1;
}

// bwip-js's counts from bench/peers/pdf417_sizes.js.
std::vector<int> bwipjs_data_codewords() {
  const std::string command = "node '" + std::string(TRESSLIN_BENCH_PEERS) + "/pdf417_sizes.js' '" + corpus_path() +
                              "' " + std::to_string(CORPUS_LEVEL);
  std::vector<int> counts;
  FILE* output = ::popen(command.c_str(), "r");
  if (output == nullptr) return counts;
  char line[64];
  while (std::fgets(line, sizeof line, output) != nullptr) counts.push_back(std::atoi(line));
  // A non-zero exit status discards every count. The sizes then differ from ours and the benchmark
  // skips rather than compare partial output.
  return ::pclose(output) == 0 ? counts : std::vector<int>{};
}

// Runs once: the corpus encoded by us and by bwip-js; prints each text
// that takes more codewords in ours.
void BM_Pdf417CorpusVersusBwipjs(benchmark::State& state) {
  const std::vector<CorpusText> texts = corpus_texts();
  std::vector<int> ours;
  std::vector<int> theirs;
  // Iterations(1) makes this loop run once, and the bwip-js process runs inside it, so its time is
  // part of the reported time.
  for (auto _ : state) {
    for (const CorpusText& text : texts) ours.push_back(our_data_codewords(text));
    theirs = bwipjs_data_codewords();
  }
  // Checked after the loop, whose single run still happens with an empty corpus.
  if (texts.empty()) return state.SkipWithError("bench/corpus/pdf417.txt is missing");
  if (ours.size() != theirs.size())
    return state.SkipWithError("no bwip-js counts (is bench/peers/node_modules/bwip-js installed?)");
  int no_longer = 0, shorter = 0;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    // A refused text (0) counts as neither no longer nor shorter, and the next line prints it as
    // longer. For example, ours 8 against bwip-js 8 adds to no_longer only.
    no_longer += ours[i] != 0 && ours[i] <= theirs[i];
    shorter += ours[i] != 0 && ours[i] < theirs[i];
    if (ours[i] == 0 || ours[i] > theirs[i])
      std::printf("longer: ours %d, bwip-js %d: %.60s\n", ours[i], theirs[i], texts[i].bytes.c_str());
  }
  // ours.size() is non-zero here because texts is non-empty and ours holds one entry per text.
  record_figure(NO_LONGER, static_cast<double>(no_longer) / ours.size());
  state.SetLabel(std::to_string(ours.size()) + " texts at level " + std::to_string(CORPUS_LEVEL) + ": " +
                 std::to_string(shorter) + " shorter, " + std::to_string(ours.size() - no_longer) + " longer");
}
BENCHMARK(BM_Pdf417CorpusVersusBwipjs)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
