// The pictures of every linear and postal symbology, and of the settings that
// shape a picture, in every format, byte for byte as they were made when the
// table was recorded: a change of the record, the renderer or the writers
// that moves a single byte of today's symbols fails here. Each file is kept
// as its FNV-1a hash in tests/com/data/golden_pictures.txt; run with
// TRESSLIN_RECORD_GOLDEN=1 to write that table anew.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/com/automation.h"
#include "tests/support/scratch_folder.h"

namespace {

// TRESSLIN_SOURCE_DIR is a macro supplied from outside these files; the table is read from the
// source tree so a recording updates the kept copy.
const std::string TABLE = std::string(TRESSLIN_SOURCE_DIR) + "/tests/com/data/golden_pictures.txt";

// The defaults match what InitWorkspace sets for borders, options and colours. picture_hash still
// puts every field, so each case is fully described by its own values.
struct Settings {
  int border = 0;
  int options = 0;
  int rotate = 0;
  int char_size = 0;
  int text_align = 0;
  OLE_COLOR fore = 0x000000;
  OLE_COLOR back = 0xFFFFFF;
  int bar_height = 0;
  int module_width = 2;
  bool transparent = false;
  bool retail = false;
};

struct GoldenCase {
  std::string name;
  int symbology;
  std::string data;
  Settings settings{};
};

// Each name becomes the key "name.format", so names must be distinct; a repeated name would
// overwrite an entry in the map of hashes made.
const std::vector<GoldenCase>& symbology_cases() {
  static const std::vector<GoldenCase> cases = {
      {"code11", 1, "123-45"},
      {"matrix2of5", 2, "12345"},
      {"interleaved2of5", 3, "1234567"},
      {"iata2of5", 4, "12345"},
      {"matrix2of5-as-5", 5, "12345"},
      {"datalogic2of5", 6, "12345"},
      {"industrial2of5", 7, "12345"},
      {"code39", 8, "CODE-39"},
      {"code39ext", 9, "Code39ext"},
      {"ean13", 13, "400638133393"},
      {"ean8", 13, "9638507"},
      {"ean13-addon", 13, "400638133393+12345"},
      {"ean128", 16, "EAN128-data"},
      {"codabar", 18, "A123456B"},
      {"code128", 20, "Tresslin-128"},
      {"code128-digits", 20, "ab1234567890cd"},
      {"leitcode", 21, "2104599900011"},
      {"identcode", 22, "56310243031"},
      {"code16k", 23, "Code 16K stacked rows text"},
      {"code49-as-code93", 24, "CODE93"},
      {"code93", 25, "CODE93"},
      {"flattermarken", 28, "1234"},
      {"telepen", 32, "Telepen"},
      {"upca", 34, "03600029145"},
      {"upce", 37, "123456"},
      {"postnet", 40, "12345"},
      {"msi", 47, "1234"},
      {"fim", 49, "A"},
      {"code39wide", 50, "CODE39"},
      {"pharmacode", 51, "1234"},
      {"pzn", 52, "123456"},
      {"pharmacode2", 53, "1234"},
      {"code128b", 60, "Code128B"},
      {"auspost", 63, "12345678"},
      {"auspost-customer2", 63, "1234567812345"},
      {"auspostreply", 66, "12345678"},
      {"auspostrouting", 67, "12345678"},
      {"auspostredirect", 68, "12345678"},
      {"isbn", 69, "9783161484100"},
      {"rm4scc", 70, "SN34RD1A"},
      {"itf14", 72, "1234567890123"},
      {"nve18", 75, "12345678901234567"},
      {"planet", 82, "12345678901"},
      {"onecode", 85, "01234567094987654321-01234567891"},
      {"plessey", 86, "12AB"},
      {"telepennumeric", 100, "123456"},
      {"msimod10", 101, "1234"},
      {"msimod10mod10", 102, "1234"},
      {"msimod11", 103, "1234"},
      {"msimod11mod10", 104, "1234"},
      {"code39check", 105, "CODE39"},
      {"code39extcheck", 106, "Code39"},
  };
  return cases;
}

// The settings that shape a picture, on a one-row, a stacked and a postal
// symbol.
const std::vector<GoldenCase>& settings_cases() {
  // These are the values of the Windows DrawText alignment flags.
  constexpr int DT_CENTER = 0x1, DT_VCENTER = 0x4, DT_BOTTOM = 0x8;
  static const std::vector<GoldenCase> cases = {
      {"bind", 20, "Bound", {.border = 5, .options = 2}},
      {"box", 20, "Boxed", {.border = 5, .options = 4}},
      {"border-no-bars", 20, "Banded", {.border = 5}},
      {"rotate90", 20, "Turned", {.rotate = 90}},
      {"rotate-90", 20, "Turned", {.rotate = -90}},
      {"rotate30", 20, "Turned", {.rotate = 30}},
      {"text-top", 20, "Top", {.border = 10, .char_size = 14, .text_align = DT_CENTER}},
      {"text-bottom", 20, "Bottom", {.border = 10, .char_size = 14, .text_align = DT_CENTER | DT_BOTTOM}},
      {"text-centre", 20, "Centre", {.char_size = 14, .text_align = DT_CENTER | DT_VCENTER}},
      {"colours", 20, "Colours", {.fore = 0x00802010, .back = 0x00E0F0FF}},
      {"bar-height", 20, "Height", {.char_size = 12, .text_align = DT_CENTER | DT_BOTTOM, .bar_height = 30}},
      {"module-width", 20, "Wide", {.module_width = 3}},
      {"transparent", 20, "Clear", {.transparent = true}},
      {"stacked-bind", 23, "Stacked rows of Code 16K text", {.rotate = 90}},
      {"postal-text", 85, "01234567094987654321", {.char_size = 12, .text_align = DT_CENTER | DT_BOTTOM}},
      {"retail-ean13", 13, "400638133393+12", {.char_size = 14, .retail = true}},
      {"retail-upce", 37, "123456", {.char_size = 14, .module_width = 3, .retail = true}},
  };
  return cases;
}

// PDF and ZPL are not hashed here; each case is hashed in these five formats.
const char* const FORMATS[] = {"png", "gif", "bmp", "svg", "eps"};

// This is 64-bit FNV-1a: each byte is XORed into the hash, which is then multiplied by the prime,
// wrapping modulo 2^64. The empty text keeps the offset basis, cbf29ce484222325.
std::uint64_t fnv1a(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ULL;
  return hash;
}

// A file that cannot be opened reads as the empty text, so a case that writes nothing still gets a
// stable hash.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::map<std::string, std::string> recorded_table() {
  std::map<std::string, std::string> table;
  std::ifstream in(TABLE);
  // The table is read as whitespace-separated pairs of name and hash; reading stops at the first
  // incomplete pair, and a missing file gives an empty table.
  for (std::string name, hash; in >> name >> hash;) table[name] = hash;
  return table;
}

class GoldenPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    service_ = new_encode_service();
    ASSERT_NE(service_, nullptr);
  }
  void TearDown() override { service_->Release(); }

  // The hash of the file the case writes in the format, as hex text.
  std::string picture_hash(const GoldenCase& c, const char* format) {
    LONG result = 0;
    // Every picture starts from a fresh workspace, so no setting carries over from the case
    // before.
    service_->InitWorkspace(&result);
    const Settings& s = c.settings;
    service_->put_Symbology(static_cast<SHORT>(c.symbology));
    service_->put_BorderWidth(static_cast<SHORT>(s.border));
    service_->put_OutputOptions(static_cast<SHORT>(s.options));
    service_->put_RotateAngle(static_cast<SHORT>(s.rotate));
    service_->put_CharSize(static_cast<SHORT>(s.char_size));
    service_->put_TextAlign(s.text_align);
    service_->put_ForeColor(s.fore);
    service_->put_BackColor(s.back);
    service_->put_BarHeight(static_cast<SHORT>(s.bar_height));
    service_->put_ModuleWidth(static_cast<SHORT>(s.module_width));
    service_->put_TransparentBack(s.transparent ? VARIANT_TRUE : VARIANT_FALSE);
    service_->put_RetailLayout(s.retail ? VARIANT_TRUE : VARIANT_FALSE);
    Bstr data(c.data);
    service_->put_CodedText(data.get());
    std::string path = folder_.file(c.name + "." + format);
    Bstr file(path);
    // The result is not checked here; the hash of whatever lies at the path decides, and a refused
    // encoding gives the hash of the empty text.
    service_->Encode2File(file.get(), &result);
    // Frees the bitmap before the next case initialises the workspace again.
    service_->FreeWorkspace(&result);
    // Sixteen hex digits and the terminating zero; "%016llx" pads with zeros, so every hash has
    // the same width.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a(file_bytes(path))));
    return hex;
  }

  ScratchFolder folder_;
  IEncodeService* service_ = nullptr;
};

TEST_F(GoldenPictures, EveryPictureIsTheOneRecorded) {
  std::map<std::string, std::string> made;
  // Each case in both lists is made in each of the five formats.
  for (const auto* cases : {&symbology_cases(), &settings_cases()})
    for (const GoldenCase& c : *cases)
      for (const char* format : FORMATS) made[c.name + "." + format] = picture_hash(c, format);

  // In record mode the table is written from this run's pictures and the test is skipped, not
  // passed, because nothing was compared.
  if (std::getenv("TRESSLIN_RECORD_GOLDEN") != nullptr) {
    std::ofstream out(TABLE);
    for (const auto& [name, hash] : made) out << name << ' ' << hash << '\n';
    GTEST_SKIP() << "recorded " << made.size() << " pictures into " << TABLE;
  }
  std::map<std::string, std::string> recorded = recorded_table();
  // A case added to or removed from the lists, without a new recording, fails here.
  ASSERT_EQ(recorded.size(), made.size()) << "the table holds other cases than the test makes";
  // A name that is missing from the table is looked up as the empty text, which no 16-digit hash
  // matches.
  for (const auto& [name, hash] : made) EXPECT_EQ(hash, recorded[name]) << name;
}

}  // namespace
