// The installed copy, as a developer meets it: each test suite of this
// fixture runs `cmake --install` of the build into a new prefix of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scratch_folder.h"
#include "tests/support/shell_command.h"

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

  inline static ScratchFolder* folder_ = nullptr;
  inline static std::string prefix_;
  inline static bool installed_ = false;
};
