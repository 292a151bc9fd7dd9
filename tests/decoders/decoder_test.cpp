// Pictures written through Encode2File, read back by zbarimg and ZXingReader
// straight from the PNG, GIF and BMP files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/kernel/codepage.h"
#include "tests/com/automation.h"
#include "tests/decoders/decoder_cases.h"
#include "tests/support/scratch_folder.h"

// Handed to posix_spawnp, so each reader runs with this process's environment, PATH included.
extern char** environ;

namespace {

// The standard output of a program, or nullopt when it did not run or exit.
std::optional<std::string> output_of(const std::vector<std::string>& args, const std::string& scratch) {
  // Standard output goes to the scratch file, truncated at each run so no earlier reading carries
  // over; standard error is discarded so messages never mix with the decoded text.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  int status = 0;
  // Run means spawned, reaped by waitpid and ended by exit; the exit code is not checked, so a
  // reader that finds nothing still returns what it printed, perhaps nothing.
  bool ran = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
             waitpid(pid, &status, 0) == pid && WIFEXITED(status);
  posix_spawn_file_actions_destroy(&actions);
  if (!ran) return std::nullopt;
  std::ifstream in(scratch, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// zbarimg --raw prints each symbol's data and a newline.
std::string zbar_reading(const DecoderCase& c, const std::string& picture, const std::string& scratch) {
  // -Sdisable first turns every symbology off and the next setting turns on only the case's own,
  // so the picture cannot be read as another symbology; the case's extra settings follow.
  std::vector<std::string> args = {"zbarimg", "--raw", "-q", "--nodbus", "-Sdisable",
                                   std::string("-S") + c.zbar_name + ".enable"};
  for (const std::string& setting : c.zbar_settings) args.push_back("-S" + setting);
  args.push_back(picture);
  std::optional<std::string> out = output_of(args, scratch);
  if (!out) return "<zbarimg did not run>";
  // Only the final newline goes; two symbols found would leave a newline inside the text and fail
  // the comparison.
  if (!out->empty() && out->back() == '\n') out->pop_back();
  return *out;
}

struct ZxingReading {
  std::string bytes;
  std::string identifier;
};

// ZXingReader prints "Bytes:" with the content as hex pairs and
// "Identifier:" with the symbology identifier.
ZxingReading zxing_reading(const DecoderCase& c, const std::string& picture, const std::string& scratch) {
  std::optional<std::string> out = output_of({"ZXingReader", "-format", c.zxing_format, picture}, scratch);
  // Each marker differs from any expected data, so a failure shows whether ZXingReader did not run
  // or ran and printed no Bytes line.
  ZxingReading reading{"<ZXingReader did not run>", ""};
  if (!out) return reading;
  reading.bytes = "<nothing read>";
  std::istringstream lines(*out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string label;
    words >> label;
    if (label == "Identifier:") words >> reading.identifier;
    if (label != "Bytes:") continue;
    reading.bytes.clear();
    // Each hex pair becomes one byte: "48 69" gives "Hi"; a later Bytes line replaces an earlier
    // one, since the text is cleared first.
    for (std::string pair; words >> pair;) reading.bytes += static_cast<char>(std::stoi(pair, nullptr, 16));
  }
  return reading;
}

// Parameterised by file extension; SetUp needs the scratch folder and an encode service, which
// TearDown releases after each test.
class DecodersRead : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    service_ = new_encode_service();
    ASSERT_NE(service_, nullptr);
  }
  void TearDown() override {
    service_->Release();
  }

  ScratchFolder folder_{"tresslin-decoders"};
  IEncodeService* service_ = nullptr;
};

// Writes the case's picture with the settings and checks what each decoder
// reads from it.
void expect_read_back(Automation& service, const DecoderCase& c, const std::string& picture,
                      const std::string& scratch,
                      const std::vector<std::pair<const char16_t*, LONG>>& settings = {},
                      unsigned readers = READ_BY_BOTH) {
  // An ASSERT ends only this helper, so the calling loop goes on with the next case; each case
  // starts with a fresh workspace.
  ASSERT_EQ(service.call_number(u"InitWorkspace"), 1);
  ASSERT_EQ(service.put(u"Symbology", variant_i4(c.symbology)), S_OK);
  ASSERT_EQ(service.put(u"CodedText", variant_text(c.data)), S_OK);
  for (auto [name, value] : settings) ASSERT_EQ(service.put(name, variant_i4(value)), S_OK);
  ASSERT_EQ(service.call_number(u"Encode2File", {variant_text(picture)}), 1) << service.text(u"ErrorText");
  // For the Codabar data "c31117013206375d" the zbarimg case expects "C31117013206375D" and the
  // ZXingReader case "31117013206375", while both show "C31117013206375D" as the data text.
  std::string expected = c.expected.empty() ? c.data : c.expected;
  std::string shown = c.shown.empty() ? expected : c.shown;
  EXPECT_EQ(service.text(u"CodedText"), shown) << "the data text after encoding";
  // The case's readers and the caller's are intersected: at module width 1 the caller passes
  // READ_BY_ZXING, so a Codabar case meant for zbarimg alone is checked by neither reader, only by
  // its data text.
  if (c.readers & readers & READ_BY_ZBAR) {
    EXPECT_EQ(zbar_reading(c, picture, scratch), expected) << "zbarimg";
  }
  if (c.readers & readers & READ_BY_ZXING) {
    std::string expected_bytes;
    // The expected UTF-8 text is turned into the ANSI code page before it is compared with the raw
    // bytes ZXingReader reports.
    ASSERT_TRUE(ansi_from_utf8(expected, expected_bytes));
    ZxingReading reading = zxing_reading(c, picture, scratch);
    EXPECT_EQ(reading.bytes, expected_bytes) << "ZXingReader";
    EXPECT_EQ(reading.identifier, c.zxing_identifier) << "ZXingReader";
  }
  service.call_number(u"FreeWorkspace");
}

TEST_P(DecodersRead, EveryDataTextOfTheTable) {
  const std::string extension = GetParam();
  Automation service(service_);
  // One scratch file serves every reading, since output_of truncates it each time.
  std::string scratch = folder_.file("decoder-output");
  int number = 0;
  for (const DecoderCase& c : all_decoder_cases()) {
    SCOPED_TRACE(std::string(c.what) + " (symbology " + std::to_string(c.symbology) + ", " + extension + ")");
    expect_read_back(service, c, folder_.file("case" + std::to_string(number++) + "." + extension), scratch);
  }
}

// Every case again at 1, 3 and 4 pixels per module. zbarimg does not find
// bars one pixel wide in many pictures, so only ZXingReader reads those.
TEST_F(DecodersRead, EveryDataTextAtOtherModuleWidths) {
  Automation service(service_);
  std::string scratch = folder_.file("decoder-output");
  int number = 0;
  // number keeps counting across the three widths, so no scaled picture overwrites another.
  for (int module_width : {1, 3, 4}) {
    for (const DecoderCase& c : all_decoder_cases()) {
      SCOPED_TRACE(std::string(c.what) + " (symbology " + std::to_string(c.symbology) + ", module width " +
                   std::to_string(module_width) + ")");
      expect_read_back(service, c, folder_.file("scaled" + std::to_string(number++) + ".png"), scratch,
                       {{u"ModuleWidth", module_width}}, module_width == 1 ? READ_BY_ZXING : READ_BY_BOTH);
    }
  }
}

// The EAN and UPC cases in the retail layout: digits under the bars and in
// the quiet zones, add-on digits above, guard bars descending.
TEST_F(DecodersRead, RetailLayoutPictures) {
  Automation service(service_);
  std::string scratch = folder_.file("decoder-output");
  int number = 0;
  for (const DecoderCase& c : ean_upc_decoder_cases()) {
    for (int module_width : {2, 3}) {
      SCOPED_TRACE(std::string(c.what) + " (symbology " + std::to_string(c.symbology) + ", module width " +
                   std::to_string(module_width) + ")");
      // CharSize grows with the module width, 16 at width 2 and 24 at width 3, while the bar
      // height stays 60.
      expect_read_back(service, c, folder_.file("retail" + std::to_string(number++) + ".png"), scratch,
                       {{u"ModuleWidth", module_width},
                        {u"RetailLayout", 1},
                        {u"CharSize", 8 * module_width},
                        {u"BarHeight", 60}});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodersRead, ::testing::Values("png", "gif", "bmp"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
