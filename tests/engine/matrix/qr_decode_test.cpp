// Outside readers read our symbols back: ZXingReader every QR Code version
// at every level filled near capacity, zbarimg the same, texts of every
// mode and character set, GS1 data, raw bytes, and Micro QR M1 to M4.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/matrix/qr/qr_encoder.h"
#include "engine/matrix/qr/qr_segmentation.h"
#include "tests/engine/matrix/grid_reader.h"

namespace {

// The pictures' folder, removed when the program ends.
struct Scratch {
  // Adding the process id to the folder name keeps test runs that happen at the same time from
  // writing into each other's pictures.
  std::string folder =
      std::filesystem::temp_directory_path() / ("tresslin-qr-decode-" + std::to_string(getpid()));
  // `scratch` is a namespace-scope object, so the folder exists before any test writes a picture.
  Scratch() { std::filesystem::create_directories(folder); }
  // The folder is removed after main returns, when the static `scratch` is destroyed.
  ~Scratch() {
    // The error_code overload keeps `remove_all` from throwing inside a destructor; if removal
    // fails, the failure is dropped.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};
const Scratch scratch;

// Runs the command through the shell and returns everything it wrote to standard output. The
// result is empty if popen fails, and the command's exit status is never looked at.
std::string output_of(const std::string& command) {
  std::string out;
  // The pclose deleter closes the pipe and waits for the child on every return path.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

// Wraps each path in single quotes after a space so the shell keeps it as one word; {"/t/a.pgm",
// "/t/b.pgm"} gives " '/t/a.pgm' '/t/b.pgm'".
std::string quoted_files(const std::vector<std::string>& files) {
  std::string list;
  for (const std::string& file : files) list += " '" + file + "'";
  return list;
}

// One reader's result for one picture; a field stays empty when no line with that label was
// printed.
struct Read {
  std::string text;        // from the "Text:" line, quotes removed
  std::string bytes;       // from the "Bytes:" line
  std::string identifier;  // "]Q1" ...
};

// ZXingReader on many pictures at once: a "File:" line opens each result.
std::map<std::string, Read> zxing_read_all(const std::vector<std::string>& files, const std::string& format) {
  // Results are keyed by picture path, so callers look each sample up with find rather than by
  // position.
  std::map<std::string, Read> reads;
  // Standard error is merged into the same stream; lines without a colon are skipped below.
  std::istringstream lines(output_of("ZXingReader -ispure -format " + format + quoted_files(files) + " 2>&1"));
  // With a single picture the results are filed under it from the start, so they are kept even if
  // no "File:" line comes first; with several pictures nothing has a key until the first "File:"
  // line.
  std::string file = files.size() == 1 ? files[0] : "";
  for (std::string line; std::getline(lines, line);) {
    // The split is at the first colon only, so a value keeps later colons: `Text: "a:b"` gives
    // label Text and value `"a:b"`.
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string label = line.substr(0, colon);
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    if (label == "File") file = value;
    // Drops the first and last characters, the surrounding quotes: `"AB"` becomes AB. The size
    // check keeps a value shorter than two characters from being cut.
    if (label == "Text" && value.size() >= 2) reads[file].text = value.substr(1, value.size() - 2);
    if (label == "Identifier") reads[file].identifier = value;
    if (label != "Bytes") continue;
    std::istringstream pairs(value);
    // The value is read as space-separated hex pairs, each pair becoming one byte: "41 1D" gives
    // "A" followed by byte 0x1D. A token that is not hex makes stoi throw.
    for (std::string pair; pairs >> pair;) reads[file].bytes += static_cast<char>(std::stoi(pair, nullptr, 16));
  }
  return reads;
}

std::string zbar_read(const std::string& file, bool binary) {
  // -Sdisable followed by -Sqrcode.enable leaves only the QR decoder on; `binary` adds -Sbinary
  // for data that must come back byte for byte.
  std::string out = output_of(std::string("zbarimg --raw -q ") + (binary ? "-Sbinary " : "") +
                              "-Sdisable -Sqrcode.enable '" + file + "' 2>/dev/null");
  // Removes only the single newline that zbarimg appends, so data that itself ends in a newline
  // keeps it.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// zbarimg on many pictures at once, one line each (texts without line
// breaks); one at a time when a picture gives no line.
std::vector<std::string> zbar_read_all(const std::vector<std::string>& files) {
  // One run of zbarimg for all the pictures, which is much faster than one process per picture.
  std::istringstream out(output_of("zbarimg --raw -q -Sdisable -Sqrcode.enable" + quoted_files(files) + " 2>/dev/null"));
  std::vector<std::string> texts;
  for (std::string line; std::getline(out, line);) texts.push_back(line);
  // The batch is used only when the line count equals the picture count; otherwise a text with a
  // line break or an unread picture would shift every later line.
  if (texts.size() == files.size()) return texts;
  texts.clear();
  for (const std::string& file : files) texts.push_back(zbar_read(file, false));
  return texts;
}

// Writes the symbol as a .pgm file in the scratch folder; the returned path is both what the
// readers open and the key of their results.
std::string picture_of(const QrSymbol& symbol, const std::string& name) {
  const std::string path = scratch.folder + "/" + name + ".pgm";
  write_grid_pgm(symbol.grid, 2, symbol.micro ? 2 : 4, path);
  return path;
}

// A deterministic mixture of runs of digits, upper case (alphanumeric),
// lower case, kanji and, when wide, characters beyond ASCII that need
// designators: the units of a text, each one character.
std::vector<std::string> mixed_units(unsigned seed, bool wide, int count) {
  // Pools 0 to 3 are picked by `kind`; kind 4 exists only when `wide` and selects `wide_pool`.
  const std::vector<std::vector<std::string>> ascii_pools = {
      {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
      {"A", "B", "K", "Q", "Z", " ", "$", "%", "*", "+", "-", ".", "/", ":"},
      {"a", "b", "q", "z", "#", "!", "@", "=", "?", "_"},
      {"\xE7\x82\xB9", "\xE8\x8C\x97", "\xE6\xBC\xA2", "\xE5\xAD\x97", "\xE3\x81\x82", "\xE3\x82\xA2"},
  };
  const std::vector<std::string> wide_pool = {"\xC3\xA9", "\xC3\x9F", "\xD0\x96", "\xE2\x82\xAC", "\xEF\xBD\xB1",
                                              "\xC5\x81", "\xE2\x88\x92"};
  std::vector<std::string> units;
  unsigned state = seed;
  // A linear congruential generator, so the same seed gives the same units on every run. The shift
  // drops the low bits. For seed 0, state becomes 12345, 12345 >> 8 is 48, and 48 % 4 is 0, which
  // picks digits.
  auto next = [&](unsigned n) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % n;
  };
  while (static_cast<int>(units.size()) < count) {
    const unsigned kind = next(wide ? 5 : 4);
    const std::vector<std::string>& pool = kind < 4 ? ascii_pools[kind] : wide_pool;
    // Digit runs are 1 to 24 units long and other runs 1 to 12; a run is cut short once `count`
    // units exist.
    for (unsigned k = 1 + next(kind == 0 ? 24 : 12); k > 0 && static_cast<int>(units.size()) < count; --k)
      units.push_back(pool[next(static_cast<unsigned>(pool.size()))]);
  }
  return units;
}

// Concatenates the first `count` units; `count` must not exceed `units.size()`.
std::string joined(const std::vector<std::string>& units, int count) {
  std::string s;
  for (int k = 0; k < count; ++k) s += units[k];
  return s;
}

// True when encode_qr reports no error with the version and level fixed, so the data fits exactly
// that version at that level.
bool fits(const std::string& data, bool micro, int version, int level) {
  SymbolData symbol_data;
  symbol_data.bytes = data;
  QrSettings settings;
  settings.micro = micro;
  settings.version = version;
  settings.level = level;
  settings.boost = false;
  QrSymbol symbol;
  return encode_qr(symbol_data, settings, symbol).empty();
}

// The longest run of units from the start that the version holds at the
// level.
std::string near_capacity(const std::vector<std::string>& units, bool micro, int version, int level) {
  // Binary search for the longest prefix that fits, assuming every shorter prefix of a fitting one
  // also fits. If no prefix fits, the result is empty.
  int low = 0;
  int high = static_cast<int>(units.size());
  while (low < high) {
    // Rounding the midpoint up ensures progress: with low 0 and high 1, middle is 1, so either low
    // or high moves and the loop ends.
    const int middle = (low + high + 1) / 2;
    if (fits(joined(units, middle), micro, version, level)) low = middle;
    else high = middle - 1;
  }
  return joined(units, low);
}

struct Sample {
  std::string name;
  std::string data;
  QrSymbol symbol;
  std::string file;
};

// Every version 1-40 at every level, filled near capacity (ASCII and kanji
// in even versions, several character sets in odd ones): read back by
// ZXingReader and zbarimg.
TEST(QrDecode, EveryVersionAndLevel) {
  // 40 versions times 4 levels gives 160 samples.
  std::vector<Sample> samples;
  for (int version = 1; version <= 40; ++version)
    for (int level = 0; level < 4; ++level) {
      const bool wide = version % 2 == 1;
      // The seed differs for each version and level pair, for example 14 for version 3 at level Q;
      // 7100 units is more than any version can hold.
      const std::vector<std::string> units = mixed_units(version * 4 + level, wide, 7100);
      // "LMQH"[level] names the level, giving names such as "v3-Q".
      Sample s{"v" + std::to_string(version) + "-" + "LMQH"[level], near_capacity(units, false, version, level), {}, {}};
      SymbolData data;
      data.bytes = s.data;
      QrSettings settings;
      // The version is left unset, so the checks below confirm that the encoder picks the same
      // version the text was fitted to.
      settings.level = level;
      settings.boost = false;
      ASSERT_EQ(encode_qr(data, settings, s.symbol), "") << s.name;
      EXPECT_EQ(s.symbol.version, version) << s.name;
      EXPECT_EQ(s.symbol.level, level) << s.name;
      s.file = picture_of(s.symbol, s.name);
      samples.push_back(std::move(s));
    }
  std::vector<std::string> files;
  for (const Sample& s : samples) files.push_back(s.file);
  // Each reader runs once over all 160 pictures.
  const std::map<std::string, Read> zxing = zxing_read_all(files, "QRCode");
  const std::vector<std::string> zbar = zbar_read_all(files);
  for (std::size_t k = 0; k < samples.size(); ++k) {
    const auto found = zxing.find(samples[k].file);
    // Checking against end() first turns a missing result into a failure rather than a bad
    // dereference.
    EXPECT_TRUE(found != zxing.end() && found->second.text == samples[k].data) << "ZXing " << samples[k].name;
    // Indexing by k relies on zbar_read_all returning one text per picture in argument order.
    EXPECT_EQ(zbar[k], samples[k].data) << "zbar " << samples[k].name;
  }
}

// Texts of each mode and character set, and what a reader must return.
TEST(QrDecode, TextsOfEveryModeAndCharacterSet) {
  struct Case {
    const char* name;
    std::string text;
    int eci;
  };
  // An eci of -1 means no ECI is asked for, as in every case whose name does not say "ECI ...
  // asked".
  const Case cases[] = {
      {"numeric", std::string(500, '7') + "0123456789", -1},
      {"alphanumeric", "HELLO WORLD $%*+-./: 0123", -1},
      {"bytes", "Lower case, punctuation; and {braces} ~\\", -1},
      {"ISO 8859-1", "Gr\xC3\xB6\xC3\x9F" "e, na\xC3\xAFve caf\xC3\xA9", -1},
      {"UTF-8", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xE2\x82\xAC 12 \xF0\x9F\x99\x82", -1},
      {"kanji", "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88 2024", -1},
      {"halfwidth katakana", "\xEF\xBD\xB6\xEF\xBE\x80\xEF\xBD\xB6\xEF\xBE\x85 123", -1},
      {"kanji with backslash and tilde", "C:\\\xE6\xBC\xA2\xE5\xAD\x97~", -1},
      {"kanji with the minus sign", "\xE2\x88\x92" "5\xE2\x84\x83 \xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97", -1},
      {"ISO 8859-1 and kanji", "Gr\xC3\xB6\xC3\x9F" "e \xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97", -1},
      {"empty", "", -1},
      {"ECI 3 asked", "caf\xC3\xA9", 3},
      {"ECI 20 asked", "\xE6\xBC\xA2\xE5\xAD\x97 abc \xEF\xBD\xB1", 20},
      {"ECI 26 asked", "\xE6\xBC\xA2\xE5\xAD\x97 abc", 26},
  };
  std::vector<std::string> files;
  std::vector<std::string> texts;
  for (const Case& c : cases) {
    SymbolData data;
    data.bytes = c.text;
    data.eci = c.eci;
    QrSymbol symbol;
    ASSERT_EQ(encode_qr(data, QrSettings{}, symbol), "") << c.name;
    // Files are named by index because case names contain spaces.
    files.push_back(picture_of(symbol, std::string("text-") + std::to_string(files.size())));
    texts.push_back(c.text);
  }
  const std::map<std::string, Read> zxing = zxing_read_all(files, "QRCode");
  for (std::size_t k = 0; k < files.size(); ++k) {
    const auto found = zxing.find(files[k]);
    EXPECT_TRUE(found != zxing.end() && found->second.text == texts[k]) << "ZXing " << cases[k].name;
    EXPECT_EQ(zbar_read(files[k], false), texts[k]) << "zbar " << cases[k].name;
  }
}

// GS1 data: FNC1 first (identifier ]Q3), GS separators, a literal % doubled
// in alphanumeric mode. ZXingReader 1.4 drops what follows a doubled % in
// GS1 data, so that symbol is read by zbarimg alone.
TEST(QrDecode, Gs1AndRawBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    bool gs1;
    bool raw;
    bool zxing;
  };
  // All 256 byte values, including NUL and line breaks; this is why the case is read with
  // zbarimg's binary option.
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  const Case cases[] = {
      {"GS1", "0104912345123459" "10ABC123\x1D" "17211231", true, false, true},
      {"GS1 with %", "0104912345123459" "10AB%CD%EF12\x1D" "21XYZ", true, false, false},
      {"every byte value", every_byte, false, true, true},
  };
  for (const Case& c : cases) {
    SymbolData data;
    data.bytes = c.bytes;
    data.gs1 = c.gs1;
    data.raw = c.raw;
    QrSymbol symbol;
    ASSERT_EQ(encode_qr(data, QrSettings{}, symbol), "") << c.name;
    // Both GS1 cases are named "gs1-G", so the second picture overwrites the first; this works
    // only because each picture is read before the next is written.
    const std::string file = picture_of(symbol, std::string("gs1-") + c.name[0]);
    if (c.zxing) {
      // A single-picture call needs no "File:" line. Using operator[] on the result gives an empty
      // Read when nothing was decoded, so the checks fail instead of crashing.
      const Read read = zxing_read_all({file}, "QRCode")[file];
      EXPECT_EQ(read.bytes, c.bytes) << c.name;
      EXPECT_EQ(read.identifier, c.gs1 ? "]Q3" : "]Q1") << c.name;
    }
    EXPECT_EQ(zbar_read(file, c.raw), c.bytes) << c.name;
  }
}

// Micro QR: every version at every level it has, near capacity, and each
// mask; read back by ZXingReader.
TEST(MicroQrDecode, EveryVersionLevelAndMask) {
  std::vector<Sample> samples;
  for (int version = 1; version <= 4; ++version)
    for (int level = 0; level < 3; ++level) {
      // M1 is tried at level L only, M2 and M3 at L and M, and M4 at L, M and Q: 8 samples in all.
      if (version == 1 && level > 0) continue;
      if (version < 4 && level > 1) continue;
      std::vector<std::string> units;
      // M1 gets digits only, and M2 gets digits, upper-case letters and a space.
      if (version == 1) units = std::vector<std::string>(10, "7");
      else if (version == 2) units = {"1", "2", "A", "B", "C", " ", "3", "4", "5", "6", "7", "8", "9"};
      else units = mixed_units(version * 3 + level, false, 40);
      Sample s{"M" + std::to_string(version) + "-" + "LMQ"[level], near_capacity(units, true, version, level), {}, {}};
      SymbolData data;
      data.bytes = s.data;
      QrSettings settings;
      settings.micro = true;
      settings.level = level;
      settings.boost = false;
      ASSERT_EQ(encode_qr(data, settings, s.symbol), "") << s.name;
      EXPECT_EQ(s.symbol.version, version) << s.name;
      s.file = picture_of(s.symbol, s.name);
      samples.push_back(std::move(s));
    }
  // The four masks are forced on one fixed text, with the version left to the encoder; only the
  // mask chosen is checked.
  for (int mask = 0; mask < 4; ++mask) {
    Sample s{"M3-mask" + std::to_string(mask), "Micro QR", {}, {}};
    SymbolData data;
    data.bytes = s.data;
    QrSettings settings;
    settings.micro = true;
    settings.mask = mask;
    ASSERT_EQ(encode_qr(data, settings, s.symbol), "") << s.name;
    EXPECT_EQ(s.symbol.mask, mask);
    s.file = picture_of(s.symbol, s.name);
    samples.push_back(std::move(s));
  }
  std::vector<std::string> files;
  for (const Sample& s : samples) files.push_back(s.file);
  const std::map<std::string, Read> zxing = zxing_read_all(files, "MicroQRCode");
  for (const Sample& s : samples) {
    const auto found = zxing.find(s.file);
    EXPECT_TRUE(found != zxing.end() && found->second.text == s.data) << s.name << ": " << s.data;
  }
}

}  // namespace
