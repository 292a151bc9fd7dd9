// Tables of tresslin invocations: each row the arguments, the exit status,
// fragments of standard output and error, and the pictures written. "{dir}"
// in an argument or a fragment stands for the fixture's scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/cli/program_run.h"
#include "tests/support/scratch_folder.h"

struct Invocation {
  std::vector<std::string> args;
  int status;
  std::string out_has;  // a fragment of standard output, or "" for any
  std::string err_has;  // a fragment of standard error; "" when it must be empty
  std::vector<std::pair<std::string, std::string>> files = {};  // name in {dir}, format
  std::string input = {};                                       // standard input
};

class InvocationTable : public ::testing::Test {
 protected:
  explicit InvocationTable(const std::string& prefix) : folder_(prefix) {}

  void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }

  std::string expand(std::string text) const {
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, folder_.path());
    return text;
  }

  ProgramRun run(const std::vector<std::string>& args, const std::string& input = "") const {
    std::vector<std::string> expanded;
    for (const std::string& arg : args) expanded.push_back(expand(arg));
    return run_tresslin(expanded, folder_.path(), input);
  }

  void check(const std::vector<Invocation>& invocations) const {
    for (const Invocation& c : invocations) {
      std::string label = testing::PrintToString(c.args);
      ProgramRun result = run(c.args, c.input);
      EXPECT_EQ(result.status, c.status) << label << "\n" << result.err;
      EXPECT_NE(result.out.find(expand(c.out_has)), std::string::npos) << label << "\n" << result.out;
      if (c.err_has.empty())
        EXPECT_EQ(result.err, "") << label;
      else
        EXPECT_NE(expand(result.err).find(expand(c.err_has)), std::string::npos) << label << "\n" << result.err;
      for (const auto& [name, format] : c.files)
        EXPECT_EQ(picture_signature(file_contents(folder_.file(name))), format) << label << ": " << name;
    }
  }

  ScratchFolder folder_;
};
