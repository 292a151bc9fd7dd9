// The picture settings through the interface: ranges and defaults, the
// resolution and transparency of the saved files as Pillow reads them, and
// SVG and EPS files that render (librsvg, Ghostscript) to the bitmap's
// pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/barcode_symbol.h"
#include "com/workspace.h"
#include "tests/com/automation.h"
#include "tests/com/picture_files.h"
#include "tests/support/scratch_folder.h"

namespace {

// The standard output of a shell command line, or "<failed>".
std::string run(const std::string& command) {
  // Output is kept only when pclose reports exit status 0; a failing tool with partial output
  // still yields the failure marker, which callers compare against.
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "<failed>";
  std::string out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  return ::pclose(pipe) == 0 ? out : "<failed>";
}

// Pillow, by the system's interpreter.
std::string pillow(const std::string& script) { return run("/usr/bin/python3 -c '" + script + "' 2>&1"); }

class PictureSettingsTest : public ::testing::Test {
 protected:
  // Every test gets a fresh object with its workspace initialised; the scratch folder member is
  // built before SetUp runs, so its path can be checked here.
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    service_ = new_encode_service();
    ASSERT_NE(service_, nullptr);
    ASSERT_EQ(automation().call_number(u"InitWorkspace"), 1);
  }
  // FreeWorkspace before Release undoes SetUp in reverse order.
  void TearDown() override {
    automation().call_number(u"FreeWorkspace");
    service_->Release();
  }

  // Each call wraps the same object anew; tests keep one copy for a run of calls.
  Automation automation() const { return Automation(service_); }
  std::string path(const std::string& name) const { return folder_.file(name); }

  // On failure the object's ErrorText is printed with the assertion.
  void encode(const std::string& name) {
    ASSERT_EQ(automation().call_number(u"Encode2File", {variant_text(path(name))}), 1)
        << automation().text(u"ErrorText");
  }

  // Pixels of two picture files as Pillow reads them, compared: the count
  // of differing pixels, or a message.
  std::string differing_pixels(const std::string& a, const std::string& b) {
    // pillow wraps the script in single quotes, so paths and strings inside use double quotes; zip
    // stops at the shorter image, which is why both sizes are printed for the caller to check.
    return pillow(
        "from PIL import Image\n"
        "a = Image.open(\"" +
        a +
        "\").convert(\"RGB\")\n"
        "b = Image.open(\"" +
        b +
        "\").convert(\"RGB\")\n"
        "print(a.size, b.size, sum(p != q for p, q in zip(a.getdata(), b.getdata())))");
  }

  // Declared before service_, so it is built first and destroyed last.
  ScratchFolder folder_{"tresslin-settings"};
  IEncodeService* service_ = nullptr;
};

TEST_F(PictureSettingsTest, RangesAreKeptByBothRoadsAndInitWorkspaceResets) {
  struct Case {
    const char16_t* name;
    LONG initial;
    std::vector<LONG> accepted;
    std::vector<LONG> refused;
  } cases[] = {
      {u"BarHeight", 0, {0, 1, 32767}, {-1, -32768}},
      {u"ModuleWidth", 2, {1, 3, 100}, {0, 101, -2}},
      {u"Resolution", 96, {1, 300, 600}, {0, -96}},
  };
  Automation service = automation();
  for (const Case& c : cases) {
    // Each setting starts at its default.
    EXPECT_EQ(service.number(c.name), c.initial);
    for (LONG value : c.accepted) {
      // Accepted values run before refused ones, so the value left after a refusal is the last
      // accepted one.
      EXPECT_EQ(service.put(c.name, variant_i4(value)), S_OK) << value;
      EXPECT_EQ(service.number(c.name), value);
    }
    for (LONG value : c.refused) {
      // A script sees the setter's failure as an exception.
      EXPECT_EQ(service.put(c.name, variant_i4(value)), DISP_E_EXCEPTION) << value;
      // For ModuleWidth, 100 is accepted last, then 0, 101 and -2 are refused and 100 still reads
      // back.
      EXPECT_EQ(service.number(c.name), c.accepted.back()) << "the old value stays";
    }
  }
  // Called directly through the interface, the same setter returns E_INVALIDARG; the dispatch
  // route reports that failure as DISP_E_EXCEPTION.
  EXPECT_EQ(service_->put_ModuleWidth(0), E_INVALIDARG);
  EXPECT_EQ(service_->put_ModuleWidth(7), S_OK);
  SHORT width = 0;
  EXPECT_EQ(service_->get_ModuleWidth(&width), S_OK);
  EXPECT_EQ(width, 7);
  EXPECT_EQ(service_->put_Resolution(-1), E_INVALIDARG);
  EXPECT_EQ(service_->put_BarHeight(-1), E_INVALIDARG);

  for (const char16_t* flag : {u"TransparentBack", u"RetailLayout"}) {
    EXPECT_EQ(service.number(flag), 0);
    VARIANT on;
    VariantInit(&on);
    on.vt = VT_BOOL;
    on.boolVal = VARIANT_TRUE;
    EXPECT_EQ(service.put(flag, on), S_OK);
    // A true VT_BOOL reads back as -1, VARIANT_TRUE, through the number getter.
    EXPECT_EQ(service.number(flag), -1);
  }
  VARIANT_BOOL retail = VARIANT_FALSE;
  EXPECT_EQ(service_->get_RetailLayout(&retail), S_OK);
  EXPECT_EQ(retail, VARIANT_TRUE);
  // A plain 1 through the direct setter sets the renderer's transparent_back flag in the shared
  // workspace.
  EXPECT_EQ(service_->put_TransparentBack(1), S_OK);
  EXPECT_TRUE(workspace.symbol.transparent_back);

  // InitWorkspace puts every setting back to the defaults checked at the start.
  ASSERT_EQ(service.call_number(u"InitWorkspace"), 1);
  EXPECT_EQ(service.number(u"BarHeight"), 0);
  EXPECT_EQ(service.number(u"ModuleWidth"), 2);
  EXPECT_EQ(service.number(u"Resolution"), 96);
  EXPECT_EQ(service.number(u"TransparentBack"), 0);
  EXPECT_EQ(service.number(u"RetailLayout"), 0);
}

TEST_F(PictureSettingsTest, TheResolutionIsInPngAndBmpHeaders) {
  Automation service = automation();
  service.put(u"CodedText", variant_text("123"));
  // Pillow's resolution is rounded because a file holding whole dots per metre cannot keep exact
  // dots per inch: 300 would be stored as 11811 per metre, reading back as about 299.9994.
  for (int dpi : {96, 203, 300, 600}) {
    ASSERT_EQ(service.put(u"Resolution", variant_i4(dpi)), S_OK);
    for (const char* format : {"png", "bmp"}) {
      std::string name = "dpi" + std::to_string(dpi) + "." + format;
      encode(name);
      std::string dpi_read = pillow("from PIL import Image\nx, y = Image.open(\"" + path(name) +
                                    "\").info[\"dpi\"]\nprint(round(x), round(y))");
      EXPECT_EQ(dpi_read, std::to_string(dpi) + " " + std::to_string(dpi) + "\n") << name;
    }
  }
}

TEST_F(PictureSettingsTest, ATransparentBackgroundIsTransparentInPngAndGif) {
  Automation service = automation();
  service.put(u"CodedText", variant_text("123"));
  // The back colour is set to a non-white value, then made transparent.
  service.put(u"BackColor", variant_i4(0x00C0FFEE));
  service.put(u"TransparentBack", variant_i4(1));
  for (const char* format : {"png", "gif"}) {
    std::string name = std::string("clear.") + format;
    encode(name);
    // The quiet zone at the top left is clear, the first bar opaque.
    std::string read = pillow("from PIL import Image\nim = Image.open(\"" + path(name) +
                              "\").convert(\"RGBA\")\nprint(im.getpixel((0, 0))[3], im.getpixel((40, 50))[3])");
    EXPECT_EQ(read, "0 255\n") << name;
  }
  // BMP keeps no transparency; only its signature is checked, to show the file is still written.
  encode("opaque.bmp");
  EXPECT_EQ(signature_format(file_bytes(path("opaque.bmp"))), "BMP") << "BMP ignores it";
}

TEST_F(PictureSettingsTest, NothingIsWrittenForAPictureBeyondTheSizeLimit) {
  Automation service = automation();
  service.put(u"Symbology", variant_i4(20));
  service.put(u"CodedText", variant_text("A LONG CODE 128 TEXT FOR A LARGE PICTURE"));
  // A module width of 100 and a bar height of 30000 push the picture past the size limit.
  service.put(u"ModuleWidth", variant_i4(100));
  service.put(u"BarHeight", variant_i4(30000));
  for (const char* name : {"huge.png", "huge.svg"}) {
    EXPECT_EQ(service.call_number(u"Encode2File", {variant_text(path(name))}), 0) << name;
    EXPECT_EQ(service.text(u"ErrorText"), "error: image size out of range");
    // For both a raster and a vector name the call returns 0 and no file is left at the path.
    EXPECT_FALSE(std::ifstream(path(name)).good()) << name;
  }
}

// Vector files of several layouts, each against the PNG of the same
// settings: SVG through librsvg, EPS through Ghostscript at 72 dots per
// inch (one point per pixel). Text is left out: its glyphs are drawn by
// each renderer's own rasteriser.
TEST_F(PictureSettingsTest, SvgAndEpsRenderToTheBitmapsPixels) {
  // Each case lists symbology, data, module width, border, output options, rotation and colours,
  // all set again after each InitWorkspace below.
  struct Case {
    const char* what;
    int symbology;
    const char* data;
    int module_width;
    int border;
    int options;
    int rotate;
    COLORREF fore;
    COLORREF back;
  } cases[] = {
      {"Code 128", 20, "Vector 1", 2, 0, 0, 0, 0, 0xFFFFFF},
      {"EAN-13 with add-on, box", 13, "400638133393+12", 3, 2, 4, 0, 0x00402010, 0x00E0F0FF},
      {"Code 39 turned", 8, "AB-12", 1, 1, 2, 90, 0, 0xFFFFFF},
      {"Code 39 turned back", 8, "AB-12", 2, 0, 0, 270, 0, 0xFFFFFF},
      {"Code 39 upside down", 8, "AB-12", 1, 0, 0, 180, 0, 0xFFFFFF},
  };
  Automation service = automation();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case's index in the array names its files, such as 0.png, 0.svg and 0.eps.
    std::string stem = std::to_string(&c - cases);
    for (const char* extension : {".png", ".svg", ".eps"}) {
      // InitWorkspace before each format keeps settings of earlier cases out; resolution 72 makes
      // one pixel one point.
      service.call_number(u"InitWorkspace");
      service.put(u"Resolution", variant_i4(72));
      service.put(u"Symbology", variant_i4(c.symbology));
      service.put(u"CodedText", variant_text(c.data));
      service.put(u"ModuleWidth", variant_i4(c.module_width));
      service.put(u"BorderWidth", variant_i4(c.border));
      service.put(u"OutputOptions", variant_i4(c.options));
      service.put(u"RotateAngle", variant_i4(c.rotate));
      service.put(u"ForeColor", variant_i4(static_cast<LONG>(c.fore)));
      service.put(u"BackColor", variant_i4(static_cast<LONG>(c.back)));
      encode(stem + extension);
    }

    // The SVG root must be svg in the SVG namespace, version 1.1, with at least one rect element.
    std::string structure =
        run("/usr/bin/python3 -c '"
            "import sys, xml.etree.ElementTree as E\n"
            "r = E.parse(sys.argv[1]).getroot()\n"
            "print(r.tag, r.get(\"version\"), len(r.findall(\".//{http://www.w3.org/2000/svg}rect\")) > 0)' " +
            path(stem + ".svg"));
    EXPECT_EQ(structure, "{http://www.w3.org/2000/svg}svg 1.1 True\n");

    // Both renderers must exit with status 0; their PNGs are then compared with the module's own
    // PNG.
    ASSERT_NE(run("rsvg-convert --dpi-x 72 --dpi-y 72 -o " + path(stem + "-svg.png") + " " + path(stem + ".svg")),
              "<failed>");
    ASSERT_NE(run("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -r72 -sOutputFile=" +
                  path(stem + "-eps.png") + " " + path(stem + ".eps")),
              "<failed>");
    std::vector<unsigned char> png = file_bytes(path(stem + ".png"));
    PictureSize size = picture_size(png);
    // Unturned pictures must match exactly; turned ones may differ on up to twice the longer side,
    // for example 400 pixels for a 200 by 80 picture.
    int allowed = c.rotate == 0 ? 0 : static_cast<int>(std::max(size.width, size.height)) * 2;
    for (const char* rendered : {"-svg.png", "-eps.png"}) {
      std::string result = differing_pixels(path(stem + rendered), path(stem + ".png"));
      std::istringstream words(result);
      std::string sizes;
      // Two reads up to the closing parenthesis skip both printed sizes, leaving the count; if the
      // script failed the count stays -1 and the next check fails.
      std::getline(words, sizes, ')');
      std::getline(words, sizes, ')');
      int differing = -1;
      words >> differing;
      std::string both = "(" + std::to_string(size.width) + ", " + std::to_string(size.height) + ")";
      // The output must start with the PNG's size twice, so both renders have the module's
      // dimensions.
      EXPECT_EQ(result.substr(0, 2 * both.size() + 1), both + " " + both) << rendered << ": " << result;
      EXPECT_GE(differing, 0) << result;
      EXPECT_LE(differing, allowed) << rendered << ": only the edge a turned bitmap repeats may differ";
    }
  }
}

TEST_F(PictureSettingsTest, VectorFilesCarryTextInTheChosenFamilyAndThePrintSize) {
  Automation service = automation();
  service.put(u"Symbology", variant_i4(20));
  // Ampersand and angle brackets check that the SVG text is escaped.
  service.put(u"CodedText", variant_text("A&B <1>"));
  service.put(u"CharSize", variant_i4(14));
  service.put(u"TextAlign", variant_i4(1 | 8));
  service.put(u"BorderWidth", variant_i4(10));
  service.put(u"CharSet", variant_text("DejaVu Sans"));
  service.put(u"Resolution", variant_i4(300));
  service.put(u"TransparentBack", variant_i4(1));
  encode("text.svg");
  std::string svg(reinterpret_cast<const char*>(file_bytes(path("text.svg")).data()),
                  file_bytes(path("text.svg")).size());
  EXPECT_NE(svg.find(">A&amp;B &lt;1&gt;</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("font-family=\"DejaVu Sans, sans-serif\""), std::string::npos);
  EXPECT_NE(svg.find("text-anchor=\"middle\""), std::string::npos);
  EXPECT_EQ(svg.find("#ffffff"), std::string::npos) << "no background when it is transparent";
  std::string read =
      run("/usr/bin/python3 -c '"
          "import sys, xml.etree.ElementTree as E\n"
          "r = E.parse(sys.argv[1]).getroot()\n"
          "print(r.get(\"width\"), r.get(\"viewBox\"))' " +
          path("text.svg"));
  // 2 x (width + 2 x (10 + 20)) pixels at 300 dots per inch, in points.
  std::istringstream words(read);
  std::string width, box;
  // Reads the width value, then skips the first two viewBox numbers and keeps the third, the
  // viewBox width in pixels, in box.
  words >> width >> box >> box >> box;
  // Pixels times 72 over 300 give points; std::to_string prints six decimals, cut to the length of
  // the width's number, so 600 pixels give 144.000000, cut to 144.00 when the file says 144.00pt.
  EXPECT_EQ(width, std::to_string(std::stod(box) * 72 / 300).substr(0, width.size() - 2) + "pt") << read;

  // Parentheses must be escaped with backslashes inside the PostScript string.
  service.put(u"CodedText", variant_text("A(B)"));
  encode("text.eps");
  std::string eps(reinterpret_cast<const char*>(file_bytes(path("text.eps")).data()),
                  file_bytes(path("text.eps")).size());
  // rfind at position 0 checks that the file starts with the EPS header line.
  EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);
  // The family name appears without its space as a PostScript font name.
  EXPECT_NE(eps.find("/DejaVuSans "), std::string::npos);
  EXPECT_NE(eps.find("(A\\(B\\))"), std::string::npos);
  // Ghostscript must interpret the whole file without error, drawing to the null device.
  EXPECT_NE(run("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage " + path("text.eps")), "<failed>");
}

}  // namespace
