// Codabar (18).
//
// What the decoders report: zbarimg gives the symbol characters with the
// start and stop letters; ZXingReader strips them, so every data text is
// checked as two cases, one for each reader. The data text afterwards is the
// upper-cased data.
#include "tests/decoders/decoder_cases.h"

namespace {

void add_codabar(std::vector<DecoderCase>& cases, const char* what, const std::string& data) {
  std::string shown = data;
  for (char& c : shown)
    if (c >= 'a' && c <= 'd') c -= 'a' - 'A';
  const std::string stripped = shown.substr(1, shown.size() - 2);
  cases.push_back({what, 18, data, shown, "codabar", "Codabar", "]F0", READ_BY_ZBAR, shown});
  cases.push_back({what, 18, data, stripped, "codabar", "Codabar", "]F0", READ_BY_ZXING, shown});
}

}  // namespace

std::vector<DecoderCase> codabar_decoder_cases() {
  std::vector<DecoderCase> cases;
  add_codabar(cases, "every data character", "A0123456789-$:/.+B");
  add_codabar(cases, "lower-case start and stop letters", "c31117013206375d");
  add_codabar(cases, "longest", "D" + std::string("0123456789-$:/.+", 16) + std::string(42, '7') + "A");
  for (char start : std::string("ABCD"))
    for (char stop : std::string("ABCD")) add_codabar(cases, "each start and stop letter", start + std::string("40156") + stop);
  return cases;
}
