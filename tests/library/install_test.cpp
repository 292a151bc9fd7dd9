// The installed copy, as a developer meets it: `cmake --install` into a new
// prefix; every public header compiles on its own with only -I prefix/include;
// the example programs build against the installed module, once through the
// CMake package and once through pkg-config, and run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs a shell command with its output in log; true when it exits with 0.
bool run(const std::string& command, const std::string& log) {
  return std::system(("(" + command + ") > '" + log + "' 2>&1").c_str()) == 0;
}

std::string text_of(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool starts_with_bytes(const std::string& path, const std::string& signature) {
  return text_of(path).rfind(signature, 0) == 0;
}

class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new ScratchFolder("tresslin-install");
    prefix_ = folder_->file("prefix");
    installed_ = run(std::string("'" TRESSLIN_CMAKE "' --install '" TRESSLIN_BINARY_DIR "' --prefix '") + prefix_ + "'",
                     folder_->file("install.log"));
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(installed_) << text_of(folder_->file("install.log")); }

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

  // Runs the four examples of a build; the pictures go to the build folder.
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
    };
    for (const Example& example : examples) {
      SCOPED_TRACE(example.program);
      EXPECT_TRUE(run(registry + "'" + build + "/" + example.program + "' '" + build + "/" + example.output + "'", log))
          << text_of(log);
      EXPECT_TRUE(starts_with_bytes(build + "/" + example.picture, example.signature));
    }
  }

  static ScratchFolder* folder_;
  static std::string prefix_;
  static bool installed_;
};

ScratchFolder* Installed::folder_ = nullptr;
std::string Installed::prefix_;
bool Installed::installed_ = false;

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

TEST_F(Installed, ExamplesBuildWithTheCMakePackageAndRun) {
  build_examples("with-cmake", "-DCMAKE_PREFIX_PATH='" + prefix_ + "'");
  run_examples("with-cmake");
}

TEST_F(Installed, ExamplesBuildWithPkgConfigAndRun) {
  setenv("PKG_CONFIG_PATH", (prefix_ + "/lib/pkgconfig").c_str(), 1);
  std::string log = folder_->file("pkg-config.log");
  ASSERT_TRUE(run("pkg-config --exact-version=" TRESSLIN_VERSION " tresslin", log)) << text_of(log);
  build_examples("with-pkg-config", "-DEXAMPLES_WITH_PKG_CONFIG=ON -DCMAKE_PREFIX_PATH=/nowhere");
  run_examples("with-pkg-config");
}

}  // namespace
