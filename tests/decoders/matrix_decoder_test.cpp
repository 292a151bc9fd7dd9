// The 2D, stacked and GS1 symbols through the whole road: made by the C
// interface as PNG, GIF and BMP at 2 pixels per module with their standard
// quiet zones, and read back by ZXingReader (zbarimg for the symbols it
// reads better) to the exact bytes and symbology identifier.

#include <tresslin/tresslin.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/engine/matrix/grid_reader.h"
#include "tests/support/scratch_folder.h"

namespace {

void keep_defaults(tresslin_options&) {}

struct MatrixCase {
  const char* what;
  const char* symbology;
  std::string data;
  const char* zxing_format;
  std::string expected;    // the bytes read; empty: the data
  // What ZXingReader shows as the text, compared instead of the bytes where
  // it reads them in a character set of the symbol's ECI, or shows GS1 data
  // its own way; empty: the bytes are compared.
  const char* identifier;  // ZXingReader's symbology identifier; empty: not checked
  void (*settings)(tresslin_options&) = keep_defaults;
  std::string expected_text = {};
};

const std::string GS1_ELEMENT_STRING = "(01)09501101530003(17)260101(10)AB-123";
const std::string GS1_READ = std::string("010950110153000317260101") + "10AB-123";
const std::string CARRIER = std::string("[)>\x1E" "01\x1D" "96") + "152382802\x1D" "840\x1D" "001\x1D" "1Z00004951\x1E\x04";

const std::vector<MatrixCase>& cases() {
  static const std::vector<MatrixCase> table = {
      {"QR Code, bytes", "qr", "Hello, world of QR", "QRCode", "", "]Q1"},
      {"QR Code, digits at level H", "qr", "0123456789012345678901234567890", "QRCode", "", "]Q1",
       [](tresslin_options& o) { o.ecc = 3; }},
      {"QR Code, UTF-8 text", "qr", "Grüße aus Köln, ЖЗИ", "QRCode", "", "", keep_defaults, "Grüße aus Köln, ЖЗИ"},
      {"QR Code, GS1", "qr", GS1_ELEMENT_STRING, "QRCode", GS1_READ, "]Q3", [](tresslin_options& o) { o.gs1 = 1; }},
      {"Micro QR", "microqr", "12345678", "MicroQRCode", "", ""},
      {"Data Matrix, text", "datamatrix", "Data Matrix on the road", "DataMatrix", "", "]d1"},
      {"Data Matrix, rectangle", "datamatrix", "RECT 1234", "DataMatrix", "", "]d1",
       [](tresslin_options& o) { o.shape = 1; }},
      {"Data Matrix, GS1", "datamatrix", GS1_ELEMENT_STRING, "DataMatrix", GS1_READ, "]d2",
       [](tresslin_options& o) { o.gs1 = 1; }},
      {"PDF417", "pdf417", "PDF417 through the whole road", "PDF417", "", "]L2"},
      {"Truncated PDF417", "pdf417trunc", "Truncated PDF417", "PDF417", "", "]L2"},
      {"Aztec, compact", "aztec", "Aztec on the road", "Aztec", "", "]z0"},
      {"Aztec, full range", "aztec", "Aztec full range", "Aztec", "", "]z0", [](tresslin_options& o) { o.form = 2; }},
      {"MaxiCode, mode 4", "maxicode", "MaxiCode on the road 12345", "MaxiCode", "", ""},
      {"MaxiCode, a carrier message in mode 2", "maxicode", CARRIER, "MaxiCode", "", ""},
      {"GS1-128", "gs1-128", "(01)09501101530003(17)260101", "Code128", "010950110153000317260101", "]C1"},
      {"DataBar Omnidirectional", "databar", "0950110153000", "DataBar", "", "", keep_defaults, "09501101530003"},
      {"DataBar Expanded", "databar-expanded", "(01)98898765432106(3202)012345(15)991231", "DataBarExpanded", "", "",
       keep_defaults, "(01)98898765432106(3202)012345(15)991231"},
  };
  return table;
}

std::string encode(const MatrixCase& c, tresslin_format format) {
  tresslin_options options;
  tresslin_options_init(&options);
  if (tresslin_symbology_by_name(c.symbology, &options.symbology, &options.gs1) != TRESSLIN_OK) return "";
  options.data = c.data.c_str();
  options.data_length = c.data.size();
  c.settings(options);
  unsigned char* bytes = nullptr;
  size_t size = 0;
  char message[512];
  if (tresslin_encode(&options, format, &bytes, &size, message, sizeof message) != TRESSLIN_OK) {
    ADD_FAILURE() << c.what << ": " << message;
    return "";
  }
  std::string picture(reinterpret_cast<const char*>(bytes), size);
  tresslin_free(bytes);
  return picture;
}

class MatrixDecoders : public ::testing::TestWithParam<tresslin_format> {
 protected:
  ScratchFolder folder_{"tresslin-matrix-road"};
};

TEST_P(MatrixDecoders, ReadEverySymbolBack) {
  const char* extension = GetParam() == TRESSLIN_PNG ? "png" : GetParam() == TRESSLIN_GIF ? "gif" : "bmp";
  int n = 0;
  for (const MatrixCase& c : cases()) {
    SCOPED_TRACE(std::string(c.what) + ", " + extension);
    std::string path = folder_.file("symbol" + std::to_string(n++) + "." + extension);
    std::ofstream(path, std::ios::binary) << encode(c, GetParam());
    ZxingRead read = zxing_read(path, std::string("-format ") + c.zxing_format);
    if (!c.expected_text.empty())
      EXPECT_EQ(read.decoded, c.expected_text) << read.text;
    else
      EXPECT_EQ(read.bytes, c.expected.empty() ? c.data : c.expected) << read.text;
    if (*c.identifier != '\0') {
      EXPECT_EQ(read.identifier, c.identifier);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, MatrixDecoders, ::testing::Values(TRESSLIN_PNG, TRESSLIN_GIF, TRESSLIN_BMP),
                         [](const ::testing::TestParamInfo<tresslin_format>& info) {
                           return std::string(info.param == TRESSLIN_PNG ? "png" : info.param == TRESSLIN_GIF ? "gif" : "bmp");
                         });

// MaxiCode's hexagons as SVG polygons and circles, rasterised by librsvg.
TEST(MatrixDecodersSvg, MaxiCodeHexagonsRasterised) {
  ScratchFolder folder("tresslin-maxicode-svg");
  MatrixCase maxicode{"MaxiCode as SVG", "maxicode", "Hexagons in SVG", "MaxiCode", "", ""};
  std::ofstream(folder.file("m.svg"), std::ios::binary) << encode(maxicode, TRESSLIN_SVG);
  ASSERT_EQ(std::system(("rsvg-convert -z 3 -o '" + folder.file("m.png") + "' '" + folder.file("m.svg") + "'").c_str()),
            0);
  EXPECT_EQ(zxing_read(folder.file("m.png"), "-format MaxiCode").bytes, maxicode.data);
}

}  // namespace
