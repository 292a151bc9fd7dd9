// QR Code encoding against libqrencode: the time to make the module matrix
// of a 100-character URL at level M, and the symbol sizes of the corpus
// (bench/corpus/qr.txt) beside libqrencode's and bwip-js's.
#include <benchmark/benchmark.h>
#include <qrencode.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/summary.h"
#include "engine/matrix/qr/qr_encoder.h"
#include "engine/matrix/shift_jis.h"

namespace {

const char BENCH_URL[] =
    "https://www.example.com/products/catalogue/item?id=1234567890&ref=newsletter&utm_source=mail&lang=en-GB";
static_assert(sizeof BENCH_URL - 1 == 103);

// The size targets are shares of the corpus lines (a figure of 0 reads as
// missing): every line in a version no larger than the peer's.
const bool targets =
    add_ratio_target({"QR encode / libqrencode", "BM_QrEncode", "BM_QrencodeEncodeString", 1.0 / 3, false}) &&
    add_ratio_target({"QR corpus: lines no larger than bwip-js's", "qr lines no larger than bwip-js", "qr corpus lines",
                      1.0, true}) &&
    add_ratio_target({"QR corpus: lines no larger than libqrencode's", "qr lines no larger than libqrencode",
                      "qr lines compared with libqrencode", 1.0, true});

void BM_QrEncode(benchmark::State& state) {
  SymbolData data;
  data.bytes = BENCH_URL;
  QrSettings settings;
  settings.level = 1;
  settings.boost = false;
  QrSymbol symbol;
  for (auto _ : state) {
    if (!encode_qr(data, settings, symbol).empty()) return state.SkipWithError("the URL was refused");
    benchmark::DoNotOptimize(symbol.grid.rows.data());
  }
  state.SetLabel("version " + std::to_string(symbol.version));
}
BENCHMARK(BM_QrEncode)->Unit(benchmark::kMicrosecond);

void BM_QrencodeEncodeString(benchmark::State& state) {
  int version = 0;
  for (auto _ : state) {
    QRcode* code = QRcode_encodeString(BENCH_URL, 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (code == nullptr) return state.SkipWithError("libqrencode refused the URL");
    version = code->version;
    QRcode_free(code);
  }
  state.SetLabel("version " + std::to_string(version));
}
BENCHMARK(BM_QrencodeEncodeString)->Unit(benchmark::kMicrosecond);

std::vector<std::string> corpus_lines() {
  std::ifstream in(std::string(TRESSLIN_BENCH_PEERS) + "/../corpus/qr.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The versions bwip-js picks, one a line, from bench/peers/qr_sizes.js.
std::vector<int> bwipjs_versions() {
  const std::string command = "node '" + std::string(TRESSLIN_BENCH_PEERS) + "/qr_sizes.js' '" +
                              TRESSLIN_BENCH_PEERS + "/../corpus/qr.txt' 2>/dev/null";
  std::vector<int> versions;
  FILE* output = ::popen(command.c_str(), "r");
  if (output == nullptr) return versions;
  for (int version; std::fscanf(output, "%d", &version) == 1;) versions.push_back(version);
  ::pclose(output);
  return versions;
}

bool beyond_latin1(const std::string& line) {
  for (char c : line)
    if (static_cast<unsigned char>(c) >= 0xC4) return true;  // a lead byte of a character past U+00FF
  return false;
}

// libqrencode at level M: Japanese lines (those Shift JIS holds) as Shift
// JIS with Kanji mode, the others as their bytes; 0 when refused, and for
// the other lines beyond ISO 8859-1, which we write after an ECI 26
// designator and libqrencode without one (bwip-js is their like).
int libqrencode_version(const std::string& line) {
  std::optional<std::string> shift_jis = beyond_latin1(line) ? shift_jis_from_utf8(line) : std::nullopt;
  if (beyond_latin1(line) && !shift_jis) return 0;
  QRcode* code = shift_jis ? QRcode_encodeString(shift_jis->c_str(), 0, QR_ECLEVEL_M, QR_MODE_KANJI, 1)
                           : QRcode_encodeString(line.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
  if (code == nullptr) return 0;
  const int version = code->version;
  QRcode_free(code);
  return version;
}

struct Tally {
  int compared = 0;
  int larger = 0;
  int smaller = 0;
  void add(int ours, int peer) {
    if (peer == 0) return;
    ++compared;
    larger += ours > peer ? 1 : 0;
    smaller += ours < peer ? 1 : 0;
  }
};

// Once: the corpus in our versions against the peers'; prints each line
// where ours is larger.
void BM_QrCorpusSizes(benchmark::State& state) {
  const std::vector<std::string> lines = corpus_lines();
  const std::vector<int> bwipjs = bwipjs_versions();
  if (lines.empty()) return state.SkipWithError("bench/corpus/qr.txt is missing");
  if (bwipjs.size() != lines.size()) return state.SkipWithError("no versions from bwip-js (bench/peers/qr_sizes.js)");
  Tally against_bwipjs;
  Tally against_libqrencode;
  for (auto _ : state) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      SymbolData data;
      data.bytes = lines[i];
      QrSettings settings;
      settings.level = 1;
      QrSymbol symbol;
      if (!encode_qr(data, settings, symbol).empty()) return state.SkipWithError(("refused: " + lines[i]).c_str());
      const int libqrencode = libqrencode_version(lines[i]);
      against_bwipjs.add(symbol.version, bwipjs[i]);
      against_libqrencode.add(symbol.version, libqrencode);
      if (symbol.version > bwipjs[i] || (libqrencode != 0 && symbol.version > libqrencode))
        std::printf("larger: ours %d, bwip-js %d, libqrencode %d: %s\n", symbol.version, bwipjs[i], libqrencode,
                    lines[i].c_str());
    }
  }
  state.counters["lines"] = static_cast<double>(lines.size());
  state.counters["larger_than_bwipjs"] = against_bwipjs.larger;
  state.counters["smaller_than_bwipjs"] = against_bwipjs.smaller;
  state.counters["larger_than_libqrencode"] = against_libqrencode.larger;
  state.counters["smaller_than_libqrencode"] = against_libqrencode.smaller;
  record_figure("qr corpus lines", static_cast<double>(lines.size()));
  record_figure("qr lines no larger than bwip-js", static_cast<double>(lines.size()) - against_bwipjs.larger);
  record_figure("qr lines compared with libqrencode", against_libqrencode.compared);
  record_figure("qr lines no larger than libqrencode", against_libqrencode.compared - against_libqrencode.larger);
}
BENCHMARK(BM_QrCorpusSizes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
