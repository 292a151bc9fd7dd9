// Data Matrix encoding alone, data to module matrix, for a 100-character
// URL: ours, and the encoders of ZXing-C++ (its DataMatrix writer) and
// libdmtx (drawing one pixel per module, no margin), called the way their
// programs call them. Then the symbols of a corpus against libdmtx's best
// encodation scheme (by data codewords) and bwip-js (by symbol size).
#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <benchmark/benchmark.h>
#include <dmtx.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/summary.h"
#include "engine/matrix/datamatrix/dm_encoder.h"
#include "engine/matrix/datamatrix/dm_sizes.h"

namespace {

// The corpus target names no benchmark: it reads the fraction that BM_DataMatrixCorpusSizes
// records under DataMatrixCorpusNoLarger.
const bool targets =
    add_ratio_target(
        {"Data Matrix encode / ZXing-C++", "BM_DataMatrixEncode", "BM_ZxingDataMatrixEncode", 1.0, false}) &&
    add_ratio_target({"Data Matrix encode / libdmtx", "BM_DataMatrixEncode", "BM_DmtxEncode", 1.0, false}) &&
    add_ratio_target(
        {"Data Matrix corpus: share no larger than libdmtx and bwip-js", "DataMatrixCorpusNoLarger", "", 1.0, true});

// sizeof counts the trailing null, so 101 means a 100-character URL.
constexpr char URL_TEXT[] =
    "https://www.example.com/catalogue/garden/tools?item=4711-0815&colour=green&size=large&ref=newsletter";
static_assert(sizeof URL_TEXT == 101);
const std::string URL = URL_TEXT;

void BM_DataMatrixEncode(benchmark::State& state) {
  SymbolData data;
  data.bytes = URL;
  DataMatrixSymbol symbol;
  for (auto _ : state) {
    // An empty result from encode_datamatrix with default settings means success; anything else
    // stops the benchmark.
    if (!encode_datamatrix(data, {}, symbol).empty()) return state.SkipWithError("the URL was refused");
    benchmark::DoNotOptimize(symbol.grid.rows.data());
  }
  state.SetLabel(std::to_string(symbol.rows) + "x" + std::to_string(symbol.columns) + ", " +
                 std::to_string(symbol.data_codewords.size()) + " data codewords");
}
BENCHMARK(BM_DataMatrixEncode);

void BM_ZxingDataMatrixEncode(benchmark::State& state) {
  const ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::DataMatrix);
  // Widening each byte to wchar_t one by one is exact here because the URL is plain ASCII.
  const std::wstring text(URL.begin(), URL.end());
  int width = 0;
  for (auto _ : state) {
    ZXing::BitMatrix matrix = writer.encode(text, 0, 0);
    width = matrix.width();
    benchmark::DoNotOptimize(matrix);
  }
  state.SetLabel(std::to_string(width) + " modules wide");
}
BENCHMARK(BM_ZxingDataMatrixEncode);

void BM_DmtxEncode(benchmark::State& state) {
  // libdmtx takes a non-const unsigned char pointer, so the URL is copied into a mutable string
  // once, outside the loop.
  std::string bytes = URL;
  int width = 0;
  for (auto _ : state) {
    // The encoder is created and destroyed on each pass, so its setup is timed too.
    DmtxEncode* encode = dmtxEncodeCreate();
    // Module size 1 and margin 0 make the image width equal the symbol's module count.
    dmtxEncodeSetProp(encode, DmtxPropModuleSize, 1);
    dmtxEncodeSetProp(encode, DmtxPropMarginSize, 0);
    if (dmtxEncodeDataMatrix(encode, static_cast<int>(bytes.size()), reinterpret_cast<unsigned char*>(bytes.data())) !=
        DmtxPass) {
      // Destroyed before returning, so a refusal does not leak the encoder.
      dmtxEncodeDestroy(&encode);
      return state.SkipWithError("libdmtx refused the URL");
    }
    // The width has to be read before dmtxEncodeDestroy releases the encoder and its image.
    width = encode->image->width;
    dmtxEncodeDestroy(&encode);
  }
  state.SetLabel(std::to_string(width) + " modules wide");
}
BENCHMARK(BM_DmtxEncode);

// --- The corpus: our data codewords against the fewest of libdmtx's
// encodation schemes (those dmtxwrite -e offers), and our symbol size
// against bwip-js's, all square.

struct CorpusText {
  // Decoded hex for raw lines; otherwise the unescaped text after any prefix.
  std::string bytes;
  // Set for hex: lines, whose bytes go to the encoders as they are.
  bool raw = false;
  // Set for gs1: lines, where \g became GS1_SEPARATOR and the encoders are put in GS1 mode.
  bool gs1 = false;
};

std::string unescaped(const std::string& line, bool gs1) {
  std::string out;
  for (std::size_t k = 0; k < line.size(); ++k) {
    if (line[k] != '\\' || k + 1 == line.size()) {
      out += line[k];
      continue;
    }
    const char c = line[++k];
    out += c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : gs1 && c == 'g' ? GS1_SEPARATOR : c;
  }
  return out;
}

// Skips blank lines and lines starting with #; a missing file gives an empty list, which the
// benchmark rejects.
std::vector<CorpusText> read_corpus(const std::string& path) {
  std::vector<CorpusText> texts;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (line.starts_with("hex:")) {
      CorpusText text{"", true, false};
      // Reads two hex digits at a time after the prefix and drops an odd final digit; for example,
      // hex:41424 gives the two bytes 0x41 and 0x42.
      for (std::size_t k = 4; k + 1 < line.size(); k += 2)
        text.bytes += static_cast<char>(std::stoi(line.substr(k, 2), nullptr, 16));
      texts.push_back(text);
    } else if (line.starts_with("gs1:")) {
      texts.push_back({unescaped(line.substr(4), true), false, true});
    } else {
      texts.push_back({unescaped(line, false), false, false});
    }
  }
  return texts;
}

// The ISO 8859-1 bytes of UTF-8 text that lies in ISO 8859-1.
std::string latin1_of(const std::string& utf8) {
  std::string out;
  for (std::size_t k = 0; k < utf8.size(); ++k) {
    const auto c = static_cast<unsigned char>(utf8[k]);
    // Only two-byte sequences are folded: the lead byte's low two bits and the next byte's low six
    // bits form the value, so C3 A9 gives 0xC0 | 0x29 = 0xE9; a lead byte at the very end is
    // copied as it is.
    if (c < 0x80 || k + 1 == utf8.size())
      out += utf8[k];
    else
      out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++k]) & 0x3F));
  }
  return out;
}

// The fewest data codewords of libdmtx over its schemes, and the smallest
// symbol's data codewords; 0 when no scheme encodes the text.
struct DmtxBest {
  int data_codewords = 0;
  int capacity = 0;
};

// Tries each scheme on a fresh encoder, square sizes only, and keeps the two minima separately, so
// the codewords and the capacity may come from different schemes.
DmtxBest dmtx_best(const CorpusText& text) {
  // Text lines are read as UTF-8 and folded to ISO 8859-1 bytes for libdmtx; hex lines go as read.
  std::string bytes = text.raw ? text.bytes : latin1_of(text.bytes);
  if (text.gs1) bytes = GS1_SEPARATOR + bytes;  // libdmtx takes FNC1 first as the separator character too
  DmtxBest best;
  for (int scheme : {DmtxSchemeAscii, DmtxSchemeC40, DmtxSchemeText, DmtxSchemeX12, DmtxSchemeEdifact,
                     DmtxSchemeBase256, DmtxSchemeAutoBest}) {
    DmtxEncode* encode = dmtxEncodeCreate();
    dmtxEncodeSetProp(encode, DmtxPropScheme, scheme);
    dmtxEncodeSetProp(encode, DmtxPropSizeRequest, DmtxSymbolSquareAuto);
    dmtxEncodeSetProp(encode, DmtxPropModuleSize, 1);
    dmtxEncodeSetProp(encode, DmtxPropMarginSize, 0);
    if (text.gs1) dmtxEncodeSetProp(encode, DmtxPropFnc1, GS1_SEPARATOR);
    if (dmtxEncodeDataMatrix(encode, static_cast<int>(bytes.size()), reinterpret_cast<unsigned char*>(bytes.data())) ==
        DmtxPass) {
      const int capacity = dmtxGetSymbolAttribute(DmtxSymAttribSymbolDataWords, encode->region.sizeIdx);
      // Used codewords are the symbol's data capacity less libdmtx's pad count; for example,
      // capacity 44 with 3 pads gives 41.
      const int used = capacity - encode->message->padCount;
      // Zero means nothing has been recorded yet, so the first scheme that passes always sets each
      // value.
      if (best.data_codewords == 0 || used < best.data_codewords) best.data_codewords = used;
      if (best.capacity == 0 || capacity < best.capacity) best.capacity = capacity;
    }
    dmtxEncodeDestroy(&encode);
  }
  return best;
}

// Runs the Node script over the whole corpus and keeps its output as one rows-x-columns string per
// text; a failed popen gives an empty list, and the exit status from pclose is not looked at.
std::vector<std::string> bwipjs_sizes(const std::string& corpus) {
  // This line joins adjacent literals, so TRESSLIN_BENCH_PEERS has to expand to a string literal
  // for it to compile.
  const std::string command = "node '" TRESSLIN_BENCH_PEERS "/datamatrix_sizes.js' '" + corpus + "'";
  // With pclose as the deleter, the pipe is closed on every return path.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::vector<std::string> sizes;
  if (!pipe) return sizes;
  std::string output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) sizes.push_back(line);
  return sizes;
}

// Parses text such as "22x22" into rows and columns and returns that size's data codewords; text
// that does not parse, or names no size find_size knows, gives 0.
int capacity_of(const std::string& size) {
  int rows = 0;
  int columns = 0;
  std::sscanf(size.c_str(), "%dx%d", &rows, &columns);
  const datamatrix::DataMatrixSize* found = datamatrix::find_size(rows, columns);
  return found == nullptr ? 0 : found->data_codewords;
}

// Encodes each corpus text with our encoder, then compares our data codewords with libdmtx's
// fewest and our symbol's capacity with bwip-js's; a text counts as no larger only if it loses on
// neither.
void BM_DataMatrixCorpusSizes(benchmark::State& state) {
  const std::string corpus = TRESSLIN_BENCH_PEERS "/../corpus/datamatrix.txt";
  const std::vector<CorpusText> texts = read_corpus(corpus);
  const std::vector<std::string> bwipjs = bwipjs_sizes(corpus);
  // bwip-js's sizes are paired with texts by index, so the two lists must have the same length.
  if (texts.empty() || bwipjs.size() != texts.size())
    return state.SkipWithError("the corpus or bwip-js's sizes are missing");
  int fewer_than_dmtx = 0, more_than_dmtx = 0, smaller_than_bwipjs = 0, larger_than_bwipjs = 0, no_larger = 0;
  for (auto _ : state) {
    for (std::size_t t = 0; t < texts.size(); ++t) {
      SymbolData data;
      data.bytes = texts[t].bytes;
      data.raw = texts[t].raw;
      data.gs1 = texts[t].gs1;
      DataMatrixSymbol symbol;
      // Every corpus text must encode: one refusal ends the benchmark before any figure or counter
      // is recorded.
      if (!encode_datamatrix(data, {}, symbol).empty()) return state.SkipWithError("a corpus text was refused");
      const int ours = static_cast<int>(symbol.data_codewords.size());
      // Dereferenced without a check, so this relies on find_size knowing every size our encoder
      // picks.
      const int our_capacity = datamatrix::find_size(symbol.rows, symbol.columns)->data_codewords;
      const DmtxBest dmtx = dmtx_best(texts[t]);
      const int bwipjs_capacity = capacity_of(bwipjs[t]);
      // A libdmtx value of 0 means no scheme encoded the text, so it counts in neither direction.
      fewer_than_dmtx += dmtx.data_codewords > 0 && ours < dmtx.data_codewords;
      more_than_dmtx += dmtx.data_codewords > 0 && ours > dmtx.data_codewords;
      // A bwip-js size that did not parse gives capacity 0, so any positive capacity of ours
      // counts as larger.
      smaller_than_bwipjs += our_capacity < bwipjs_capacity;
      larger_than_bwipjs += our_capacity > bwipjs_capacity;
      // For example, our 30 codewords against libdmtx's 28 make the text larger even if bwip-js
      // chose the same symbol size.
      const bool larger = (dmtx.data_codewords > 0 && ours > dmtx.data_codewords) || our_capacity > bwipjs_capacity;
      no_larger += !larger;
      // t + 1 counts only the texts kept, so comment and blank lines in the file are not included
      // in the printed number.
      if (larger)
        std::fprintf(stderr, "corpus line %zu: ours %d codewords (%dx%d), libdmtx %d, bwip-js %s\n", t + 1, ours,
                     symbol.rows, symbol.columns, dmtx.data_codewords, bwipjs[t].c_str());
    }
  }
  state.counters["texts"] = static_cast<double>(texts.size());
  state.counters["fewer_cw_than_libdmtx"] = fewer_than_dmtx;
  state.counters["more_cw_than_libdmtx"] = more_than_dmtx;
  state.counters["smaller_than_bwipjs"] = smaller_than_bwipjs;
  state.counters["larger_than_bwipjs"] = larger_than_bwipjs;
  // For example, 95 of 100 texts losing to neither peer gives 0.95.
  record_figure("DataMatrixCorpusNoLarger", static_cast<double>(no_larger) / static_cast<double>(texts.size()));
}
// The counts accumulate on every pass of the state loop, so a single iteration keeps them at one
// per text.
BENCHMARK(BM_DataMatrixCorpusSizes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
