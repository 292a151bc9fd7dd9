// The segmentation is optimal: on every short string over a mixed alphabet
// it takes as few bits as the cheapest of all assignments of a character
// set and mode to each character, found by exhaustive search.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/matrix/qr/qr_segmentation.h"

namespace {

int designator_sixths(const QrText& text, int set) {
  return text.eci[set] == QR_NO_ECI ? 0 : SIXTHS * qr_eci_designator_bits(text.eci[set]);
}

int rounded_up(int sixths) { return (sixths + SIXTHS - 1) / SIXTHS * SIXTHS; }

bool allowed(const QrText& text, int mode_class, int i, int set, int mode) {
  return text.characters[i].cost[set][mode] != 0 && qr_mode_header(mode_class, mode).available();
}

// Depth first over every (set, mode) of every character: runs of equal
// (set, mode) are segments; each costs its header and its characters
// rounded up to whole bits, plus the designator where the set changes.
// Branches that cost as much as the best whole assignment so far stop.
struct ExhaustiveSearch {
  const QrText& text;
  int mode_class;
  int best = INT_MAX;  // sixths

  void from(int i, int set, int mode, int closed, int open) {
    if (closed + open >= best) return;
    if (i == static_cast<int>(text.characters.size())) {
      best = closed + rounded_up(open);
      return;
    }
    for (int s = 0; s < text.charsets; ++s)
      for (int m = 0; m < QR_MODES; ++m) {
        if (!allowed(text, mode_class, i, s, m)) continue;
        const int cost = text.characters[i].cost[s][m];
        if (i > 0 && s == set && m == mode) {
          from(i + 1, s, m, closed, open + cost);
        } else {
          const int designator = i == 0 || s != set ? designator_sixths(text, s) : 0;
          const int header = SIXTHS * qr_mode_header(mode_class, m).bits();
          from(i + 1, s, m, closed + rounded_up(open) + designator + header, cost);
        }
      }
  }
};

// The bits of a segmentation by the same rules, or -1 when it does not
// cover the text once in order with allowed modes.
int bits_of(const QrText& text, int mode_class, const QrSegmentation& segmentation) {
  int sixths = 0;
  int next = 0;
  int set = -1;
  for (const QrSegment& segment : segmentation.segments) {
    if (segment.first != next || segment.count <= 0) return -1;
    if (segment.charset != set) sixths += designator_sixths(text, segment.charset);
    set = segment.charset;
    int characters = 0;
    for (int i = segment.first; i < segment.first + segment.count; ++i) {
      if (!allowed(text, mode_class, i, segment.charset, segment.mode)) return -1;
      characters += text.characters[i].cost[segment.charset][segment.mode];
    }
    sixths += SIXTHS * qr_mode_header(mode_class, segment.mode).bits() + rounded_up(characters);
    next = segment.first + segment.count;
  }
  return next == static_cast<int>(text.characters.size()) ? sixths / SIXTHS : -1;
}

// Every string of up to max_length characters from the alphabet.
std::vector<std::string> strings_over(const std::vector<std::string>& alphabet, int max_length) {
  std::vector<std::string> all{""};
  for (std::size_t start = 0; start < all.size(); ++start) {
    if (static_cast<int>(all[start].size()) >= max_length * 3) break;
    int length = 0;
    for (std::size_t k = 0; k < all[start].size(); ++length)
      k += static_cast<unsigned char>(all[start][k]) >= 0x80 ? 3 : 1;
    if (length == max_length) continue;
    for (const std::string& letter : alphabet) all.push_back(all[start] + letter);
  }
  return all;
}

// Texts in several character sets are searched up to max_designated
// characters.
void expect_optimal(const std::string& data, bool micro, const std::vector<int>& classes, int max_designated,
                    bool gs1 = false) {
  SymbolData symbol_data;
  symbol_data.bytes = data;
  symbol_data.gs1 = gs1;
  std::string error;
  for (const QrText& text : qr_texts(symbol_data, micro, error)) {
    if (text.charsets > 1 && static_cast<int>(text.characters.size()) > max_designated) continue;
    for (int mode_class : classes) {
      ExhaustiveSearch search{text, mode_class};
      search.from(0, -1, -1, 0, 0);
      QrSegmentation segmentation;
      const bool segmented = qr_segment(text, mode_class, segmentation);
      ASSERT_EQ(segmented, search.best != INT_MAX) << data << " class " << mode_class;
      if (!segmented) continue;
      ASSERT_EQ(segmentation.bits, search.best / SIXTHS) << data << " class " << mode_class << " sets " << text.charsets;
      ASSERT_EQ(bits_of(text, mode_class, segmentation), segmentation.bits) << data << " class " << mode_class;
    }
  }
}

// Digits, upper case, a lower-case letter and a kanji: numeric,
// alphanumeric, byte and Kanji mode all compete. Text with the kanji is
// also written in three character sets with designators between; that
// search grows fast, so it runs on strings of up to 6 characters.
TEST(QrSegmentation, OptimalOnEveryShortString) {
  const std::vector<std::string> alphabet = {"1", "A", "a", "\xE7\x82\xB9"};
  const std::vector<int> qr_classes = {QR_VERSIONS_1_TO_9, QR_VERSIONS_10_TO_26, QR_VERSIONS_27_TO_40};
  const std::vector<int> micro_classes = {MICRO_QR_M1, MICRO_QR_M2, MICRO_QR_M3, MICRO_QR_M4};
  for (const std::string& data : strings_over(alphabet, 8)) {
    expect_optimal(data, false, qr_classes, 6);
    expect_optimal(data, true, micro_classes, 6);
  }
}

// GS1 data: a separator costs one alphanumeric character, a literal % two.
TEST(QrSegmentation, OptimalOnEveryShortGs1String) {
  const std::vector<int> qr_classes = {QR_VERSIONS_1_TO_9, QR_VERSIONS_10_TO_26, QR_VERSIONS_27_TO_40};
  for (const std::string& data : strings_over({"1", "A", "%", "\x1D", "a"}, 7)) expect_optimal(data, false, qr_classes, 0, true);
}

// Long runs: a switch pays off only past a break-even length, which the
// count field lengths of each class move.
TEST(QrSegmentation, BreakEvenLengths) {
  struct Case {
    std::string data;
    int mode_class;
    std::string modes;
  };
  const Case cases[] = {
      {"a12345a", QR_VERSIONS_1_TO_9, "B"},
      {"a123456a", QR_VERSIONS_1_TO_9, "BNB"},
      {"a12345678a", QR_VERSIONS_27_TO_40, "B"},
      {"a123456789a", QR_VERSIONS_27_TO_40, "BNB"},
      {"aABCDE", QR_VERSIONS_1_TO_9, "B"},
      {"aABCDEF", QR_VERSIONS_1_TO_9, "BA"},
      {"ABCDEF123456789012", QR_VERSIONS_1_TO_9, "AN"},
  };
  for (const Case& c : cases) {
    SymbolData data;
    data.bytes = c.data;
    std::string error;
    QrSegmentation segmentation;
    ASSERT_TRUE(qr_segment(qr_texts(data, false, error).front(), c.mode_class, segmentation));
    std::string modes;
    for (const QrSegment& s : segmentation.segments) modes += "NABK"[s.mode];
    EXPECT_EQ(modes, c.modes) << c.data;
  }
}

}  // namespace
