// The C interface: pictures in memory in the three formats, read back by
// zbarimg while eight threads encode at once; clear refusals of bad options;
// and the EncodeService settings of the process left as they were.

#include <tresslin/encode_service.h>
#include <tresslin/tresslin.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace {

// Symbology numbers as set in tresslin_options::symbology; symbology 0 is also used, in the
// lenient test.
constexpr int SYMBOLOGY_CODE39 = 8;
constexpr int SYMBOLOGY_EAN13 = 13;
constexpr int SYMBOLOGY_CODE128 = 20;

struct Picture {
  Picture(std::string text, tresslin_format chosen) : data(std::move(text)), format(chosen) {}

  std::string data;
  tresslin_format format;
  int result = -1;
  std::string message;
  std::vector<unsigned char> bytes;
};

// Every picture gets the same print options and only its own data. The output is copied into
// picture.bytes before tresslin_free releases the library's buffer. error is read whatever the
// result, so this relies on tresslin_encode always writing a terminated string there, which the
// test expects to be empty on success.
void encode(Picture& picture, int symbology) {
  tresslin_options options;
  tresslin_options_init(&options);
  options.symbology = symbology;
  options.data = picture.data.c_str();
  options.char_size = 12;
  options.text_align = TRESSLIN_TEXT_CENTER | TRESSLIN_TEXT_BOTTOM;
  options.border_width = 10;
  unsigned char* out = nullptr;
  size_t size = 0;
  char error[128];
  picture.result = tresslin_encode(&options, picture.format, &out, &size, error, sizeof error);
  picture.message = error;
  if (out != nullptr) picture.bytes.assign(out, out + size);
  tresslin_free(out);
}

// These are the bytes each format's output must begin with. Any other format gives an empty
// signature, which every output matches.
std::string signature_of(tresslin_format format) {
  switch (format) {
    case TRESSLIN_BMP: return "BM";
    case TRESSLIN_GIF: return "GIF89a";
    case TRESSLIN_PNG: return "\x89PNG\r\n\x1a\n";
    default: return "";
  }
}

const char* extension_of(tresslin_format format) {
  return format == TRESSLIN_BMP ? ".bmp" : format == TRESSLIN_GIF ? ".gif" : ".png";
}

// zbarimg's reading of each file, one line per file in the order given.
std::vector<std::string> zbar_readings(const std::vector<std::string>& files) {
  // Each path is wrapped in single quotes so the shell passes it as one word; --raw prints the
  // decoded text alone, one line per symbol found.
  std::string command = "zbarimg --raw -q --nodbus";
  for (const std::string& file : files) command += " '" + file + "'";
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  // A failed popen gives no readings, which can never equal the non-empty expected list.
  if (pipe == nullptr) return lines;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    // The trailing newline is dropped so each reading compares equal to the encoded data.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    lines.push_back(text);
  }
  pclose(pipe);
  return lines;
}

// The outer vector is complete before any thread starts, and each thread writes only its own
// pictures[t], so the threads share nothing writable here. Any interference inside the library
// shows up as a wrong or unreadable picture.
TEST(CInterface, EightThreadsAtOnceEachGetTheirOwnReadablePicture) {
  constexpr int THREADS = 8;
  constexpr int PER_THREAD = 6;
  const tresslin_format formats[] = {TRESSLIN_PNG, TRESSLIN_GIF, TRESSLIN_BMP};
  std::vector<std::vector<Picture>> pictures(THREADS);
  // Even n gets a "Thread" text and odd n a short "T" one, and the format rotates with t+n. For
  // t=3, n=2 this gives "Thread3N2" as BMP (5 % 3 = 2); for n=3 it gives "T3N3" as PNG (6 % 3 =
  // 0). Every text is distinct, so file names never collide.
  for (int t = 0; t < THREADS; ++t)
    for (int n = 0; n < PER_THREAD; ++n)
      pictures[t].emplace_back((n % 2 == 0 ? "Thread" : "T") + std::to_string(t) + "N" + std::to_string(n),
                               formats[(t + n) % 3]);
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t)
    threads.emplace_back([&pictures, t] {
      for (std::size_t n = 0; n < pictures[t].size(); ++n)
        encode(pictures[t][n], n % 2 == 0 ? SYMBOLOGY_CODE128 : SYMBOLOGY_CODE39);
    });
  for (std::thread& thread : threads) thread.join();

  ScratchFolder folder("tresslin-c-interface");
  std::vector<std::string> files, expected;
  for (const std::vector<Picture>& of_thread : pictures)
    for (const Picture& picture : of_thread) {
      ASSERT_EQ(picture.result, TRESSLIN_OK) << picture.data << ": " << picture.message;
      EXPECT_EQ(picture.message, "") << picture.data;
      std::string signature = signature_of(picture.format);
      ASSERT_GE(picture.bytes.size(), signature.size());
      EXPECT_EQ(std::string(picture.bytes.begin(), picture.bytes.begin() + signature.size()), signature);
      // files and expected grow in step, so the n-th zbarimg line is compared with the n-th
      // picture's data.
      files.push_back(folder.file(picture.data + extension_of(picture.format)));
      std::ofstream(files.back(), std::ios::binary)
          .write(reinterpret_cast<const char*>(picture.bytes.data()), picture.bytes.size());
      expected.push_back(picture.data);
    }
  EXPECT_EQ(zbar_readings(files), expected);
}

TEST(CInterface, RefusesBadOptionsWithAMessageAndNoPicture) {
  // 100 characters, one more than the limit of 99 that the message names.
  std::string long_data(100, '1');
  struct Case {
    const char* what;
    int symbology;
    const char* data;
    int quiet_zone;
    int format;
    int expected;
    const char* message;
  } cases[] = {
      {"unknown format", SYMBOLOGY_CODE128, "A", 20, 8, TRESSLIN_ERROR_ARGUMENT,
       "error: the format is none of TRESSLIN_BMP, _GIF, _PNG, _SVG, _EPS, _PDF and _ZPL"},
      {"format far out of range", SYMBOLOGY_CODE128, "A", 20, -1000, TRESSLIN_ERROR_ARGUMENT,
       "error: the format is none of TRESSLIN_BMP, _GIF, _PNG, _SVG, _EPS, _PDF and _ZPL"},
      {"data too long", SYMBOLOGY_CODE128, long_data.c_str(), 20, TRESSLIN_PNG, TRESSLIN_ERROR_ENCODE,
       "error: data is longer than 99 characters"},
      {"not UTF-8", SYMBOLOGY_CODE128, "\xff\xfe", 20, TRESSLIN_PNG, TRESSLIN_ERROR_ARGUMENT,
       "error: data is not UTF-8 text"},
      {"outside Windows-1252", SYMBOLOGY_CODE128, "\xd0\x96", 20, TRESSLIN_PNG, TRESSLIN_ERROR_ENCODE,
       "error: data holds a character that Windows-1252 cannot represent"},
      {"wider than the property", SYMBOLOGY_CODE128, "A", 40000, TRESSLIN_PNG, TRESSLIN_ERROR_ARGUMENT,
       "error: quiet_zone is out of range (-1 to 32767)"},
      {"data the symbology cannot hold", SYMBOLOGY_EAN13, "ABC", 20, TRESSLIN_GIF, TRESSLIN_ERROR_ENCODE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tresslin_options options;
    tresslin_options_init(&options);
    options.symbology = c.symbology;
    options.data = c.data;
    options.quiet_zone = c.quiet_zone;
    // out and size start non-empty (the address of options, and 99), so the checks below can see
    // that a refusal resets them to nullptr and 0.
    unsigned char* out = reinterpret_cast<unsigned char*>(&options);
    size_t size = 99;
    char error[200];
    EXPECT_EQ(tresslin_encode(&options, static_cast<tresslin_format>(c.format), &out, &size, error, sizeof error),
              c.expected);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(size, 0u);
    // The EAN13 refusal has no fixed wording; only its "error: " prefix is checked, since rfind at
    // position 0 is a starts-with test.
    if (c.message != nullptr)
      EXPECT_STREQ(error, c.message);
    else
      EXPECT_EQ(std::string(error).rfind("error: ", 0), 0u) << error;
  }
  unsigned char* out = nullptr;
  size_t size = 0;
  // Null options, with a null, zero-length error buffer, must still be refused with
  // TRESSLIN_ERROR_ARGUMENT.
  EXPECT_EQ(tresslin_encode(nullptr, TRESSLIN_PNG, &out, &size, nullptr, 0), TRESSLIN_ERROR_ARGUMENT);
}

TEST(CInterface, ReportsASubstitutionAsAWarningCutToTheBuffer) {
  tresslin_options options;
  tresslin_options_init(&options);
  options.lenient = 1;
  options.symbology = 0;
  options.data = "ABC";
  unsigned char* out = nullptr;
  size_t size = 0;
  // Ten bytes hold nine characters plus the terminator, so the warning is cut to its
  // nine-character prefix "warning: ".
  char error[10];
  ASSERT_EQ(tresslin_encode(&options, TRESSLIN_PNG, &out, &size, error, sizeof error), TRESSLIN_OK);
  EXPECT_NE(out, nullptr);
  EXPECT_GT(size, 0u);
  EXPECT_STREQ(error, "warning: ");
  tresslin_free(out);
}

// The C call runs while a service object holds its own symbology and text. Afterwards the object
// must still report CODE39 and "KEPT", not the CODE128 and "other" of the C call.
TEST(CInterface, LeavesTheSettingsOfEncodeServiceObjectsAsTheyWere) {
  IClassFactory* factory = nullptr;
  ASSERT_EQ(DllGetClassObject(CLSID_EncodeService, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  IEncodeService* service = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IEncodeService, reinterpret_cast<void**>(&service)), S_OK);
  factory->Release();
  LONG result = 0;
  service->InitWorkspace(&result);
  service->put_Symbology(SYMBOLOGY_CODE39);
  BSTR kept = SysAllocString(u"KEPT");
  service->put_CodedText(kept);
  SysFreeString(kept);

  tresslin_options options;
  tresslin_options_init(&options);
  options.symbology = SYMBOLOGY_CODE128;
  options.data = "other";
  unsigned char* out = nullptr;
  size_t size = 0;
  ASSERT_EQ(tresslin_encode(&options, TRESSLIN_PNG, &out, &size, nullptr, 0), TRESSLIN_OK);
  tresslin_free(out);

  SHORT symbology = 0;
  service->get_Symbology(&symbology);
  EXPECT_EQ(symbology, SYMBOLOGY_CODE39);
  BSTR text = nullptr;
  service->get_CodedText(&text);
  EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"KEPT");
  SysFreeString(text);
  service->FreeWorkspace(&result);
  service->Release();
}

// Width and horizontal resolution from a BMP's header, little-endian.
std::pair<std::int32_t, std::int32_t> bmp_width_and_resolution(const unsigned char* bmp) {
  // Four bytes are read least significant first: 0x10 0x27 0x00 0x00 gives 10000. Offset 18 holds
  // the width and offset 38 the horizontal resolution.
  auto field = [bmp](int at) {
    return static_cast<std::int32_t>(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | bmp[at + 3] << 24);
  };
  return {field(18), field(38)};
}

TEST(CInterface, PrintSettingsScaleThePictureAndAreCheckedForRange) {
  tresslin_options options;
  tresslin_options_init(&options);
  options.symbology = SYMBOLOGY_CODE128;
  options.data = "A";
  std::vector<std::pair<std::int32_t, std::int32_t>> headers;
  // The same data at the same resolution is encoded at module widths 1 and 3, so the second BMP
  // must be exactly three times as wide.
  for (int module_width : {1, 3}) {
    options.module_width = module_width;
    options.resolution = 300;
    unsigned char* out = nullptr;
    size_t size = 0;
    ASSERT_EQ(tresslin_encode(&options, TRESSLIN_BMP, &out, &size, nullptr, 0), TRESSLIN_OK);
    headers.push_back(bmp_width_and_resolution(out));
    tresslin_free(out);
  }
  EXPECT_EQ(headers[1].first, 3 * headers[0].first);
  EXPECT_EQ(headers[0].second, 11811);  // 300 dpi in pixels per metre
  // 101 is one past the range. resolution is still 300 from the loop, so only module_width is out
  // of range.
  options.module_width = 101;
  unsigned char* out = nullptr;
  size_t size = 0;
  char error[100];
  EXPECT_EQ(tresslin_encode(&options, TRESSLIN_PNG, &out, &size, error, sizeof error), TRESSLIN_ERROR_ARGUMENT);
  EXPECT_STREQ(error, "error: module_width is out of range (1 to 100)");
}

TEST(CInterface, TellsItsVersion) { EXPECT_STREQ(tresslin_version(), "1.5.0.1"); }

}  // namespace
