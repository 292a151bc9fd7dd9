// The installed copy, as a developer meets it: every public header compiles
// on its own with only -I prefix/include; the example programs build against
// the installed module, once through the CMake package and once through
// pkg-config, and run; the picture draw_on_context makes has its pixels.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <tresslin/tximage.h>

#include "tests/library/installed_prefix.h"

namespace {

namespace fs = std::filesystem;

bool starts_with_bytes(const std::string& path, const std::string& signature) {
  return text_of(path).rfind(signature, 0) == 0;
}

// What draw_on_context paints where (x and y from the top left; see the
// example): paper, the badge at half and full opacity and where it is
// clipped, and the stretched checkerboard's squares.
void expect_drawn_context(const std::string& path) {
  struct Point {
    long x;
    long y;
    BYTE red;
    BYTE green;
    BYTE blue;
  } points[] = {
      {5, 5, 240, 240, 240},    {10, 12, 119, 119, 219},  {9, 12, 240, 240, 240},   {10, 11, 240, 240, 240},
      {30, 32, 200, 0, 0},      {39, 30, 200, 0, 0},      {40, 30, 240, 240, 240},  {49, 51, 240, 240, 240},
      {64, 12, 0, 0, 0},        {82, 18, 255, 255, 255},  {70, 30, 255, 255, 255},  {111, 35, 0, 0, 0},
      {63, 18, 240, 240, 240},  {112, 18, 240, 240, 240}, {70, 36, 240, 240, 240},
  };
  TxImage picture(path.c_str(), FORMAT_PNG);
  ASSERT_TRUE(picture.IsValid()) << picture.GetLastError();
  ASSERT_EQ(picture.GetWidth(), 120u);
  ASSERT_EQ(picture.GetHeight(), 64u);
  for (const Point& p : points) {
    const RGBQUAD c = picture.GetPixelColor(p.x, static_cast<long>(picture.GetHeight()) - 1 - p.y);
    EXPECT_EQ((std::vector<int>{c.rgbRed, c.rgbGreen, c.rgbBlue}), (std::vector<int>{p.red, p.green, p.blue}))
        << "at (" << p.x << ", " << p.y << ")";
  }
}

class InstalledExamples : public Installed {
 protected:
  // Configures and builds examples/ in folder name with the extra options.
  void build_examples(const std::string& name, const std::string& options) {
    std::string build = folder_->file(name);
    std::string log = build + ".log";
    ASSERT_TRUE(run(std::string("'" TRESSLIN_CMAKE "' -S '" TRESSLIN_SOURCE_DIR "/examples' -B '") + build +
                        "' -G Ninja " + options + " " TRESSLIN_EXAMPLE_OPTIONS " && '" TRESSLIN_CMAKE "' --build '" +
                        build + "'",
                    log))
        << text_of(log);
  }

  // Runs the examples of a build; the pictures go to the build folder.
  void run_examples(const std::string& name) {
    std::string build = folder_->file(name);
    std::string registry = "TRESSLIN_REGISTRY='" + build + "/registry' ";
    std::string log = build + "-run.log";
    ASSERT_TRUE(run(registry + "'" + prefix_ + "/bin/tresslin' register", log)) << text_of(log);
    struct Example {
      std::string program;
      std::string output;
      std::string picture;
      std::string signature;
    } examples[] = {
        {"dispatch_by_progid", "progid.png", "progid.png", "\x89PNG"},
        {"virtual_table", "vtable.gif", "vtable.gif", "GIF89a"},
        {"image_drawing", "drawing", "drawing.bmp", "BM"},
        {"c_interface", "c.svg", "c.svg", "<?xml"},
        {"draw_on_context", "context.png", "context.png", "\x89PNG"},
    };
    for (const Example& example : examples) {
      SCOPED_TRACE(example.program);
      EXPECT_TRUE(run(registry + "'" + build + "/" + example.program + "' '" + build + "/" + example.output + "'", log))
          << text_of(log);
      EXPECT_TRUE(starts_with_bytes(build + "/" + example.picture, example.signature));
    }
    expect_drawn_context(build + "/context.png");
  }
};

TEST_F(Installed, HeadersCompileAloneWithOnlyThePrefixOnTheIncludePath) {
  std::vector<fs::path> headers;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(prefix_ + "/include/tresslin"))
    if (entry.path().extension() == ".h") headers.push_back(entry.path());
  ASSERT_GE(headers.size(), 18u);
  std::string log = folder_->file("headers.log");
  std::string compile = "c++ -std=c++20 -Wall -Wextra -Werror -fsyntax-only -x c++ -I '" + prefix_ + "/include' -";
  for (const fs::path& header : headers) {
    std::string name = fs::relative(header, prefix_ + "/include").string();
    SCOPED_TRACE(name);
    EXPECT_TRUE(run("echo '#include <" + name + ">' | " + compile, log)) << text_of(log);
  }
  std::string c_compile = "cc -std=c99 -pedantic -Wall -Werror -fsyntax-only -x c -I '" + prefix_ + "/include' -";
  EXPECT_TRUE(run("echo '#include <tresslin/tresslin.h>' | " + c_compile, log)) << text_of(log);
}

TEST_F(InstalledExamples, ExamplesBuildWithTheCMakePackageAndRun) {
  build_examples("with-cmake", "-DCMAKE_PREFIX_PATH='" + prefix_ + "'");
  run_examples("with-cmake");
}

TEST_F(InstalledExamples, ExamplesBuildWithPkgConfigAndRun) {
  setenv("PKG_CONFIG_PATH", (prefix_ + "/lib/pkgconfig").c_str(), 1);
  std::string log = folder_->file("pkg-config.log");
  ASSERT_TRUE(run("pkg-config --exact-version=" TRESSLIN_VERSION " tresslin", log)) << text_of(log);
  build_examples("with-pkg-config", "-DEXAMPLES_WITH_PKG_CONFIG=ON -DCMAKE_PREFIX_PATH=/nowhere");
  run_examples("with-pkg-config");
}

}  // namespace
