// A batch's labels into one output: one ZPL file, one archive, one PDF of
// label sheets; each holds exactly the labels a single run makes, in the
// order of the lines, and a failed line is listed without spoiling the rest.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/cli/invocation_table.h"

namespace {

class BatchOutputs : public InvocationTable {
 protected:
  BatchOutputs() : InvocationTable("tresslin-batch-outputs") {}

  void SetUp() override {
    InvocationTable::SetUp();
    // TRESSLIN_REGISTRY is pointed at a file in the test folder after the base setup has made that
    // folder.
    setenv("TRESSLIN_REGISTRY", folder_.file("registry").c_str(), 1);
  }

  // The bytes a single run writes for data in the format of name.
  std::string single(const std::string& data, const std::string& name, std::vector<std::string> options = {}) {
    // The single run always uses Code 128 and the given data, with the extra options placed before
    // the output path.
    std::vector<std::string> args = {"encode", "-s", "code128", "-d", data};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(folder_.file(name));
    ProgramRun made = run(args);
    // EXPECT rather than ASSERT: a failed run still returns the file's contents, and the
    // comparison that follows fails as well.
    EXPECT_EQ(made.status, 0) << made.err;
    return file_contents(folder_.file(name));
  }

  // The lines a tool prints, sorted.
  std::multiset<std::string> tool_lines(const std::vector<std::string>& args) const {
    ProgramRun tool = run_program(args, folder_.path());
    std::multiset<std::string> lines;
    // Lines are split on '\n'; a final newline adds no empty entry because the loop ends when
    // start reaches the end, but blank lines in the middle are kept as "".
    for (std::size_t start = 0, end; start < tool.out.size(); start = end + 1) {
      end = tool.out.find('\n', start);
      if (end == std::string::npos) end = tool.out.size();
      lines.insert(tool.out.substr(start, end - start));
    }
    return lines;
  }
};

TEST_F(BatchOutputs, ZplFileHoldsOneLabelFormatPerGoodLine) {
  ProgramRun result =
      run({"encode", "-s", "code128", "--dpi", "203", "--batch", "-", "{dir}/labels.zpl"}, "first\n\xff\nthird\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("line 2: "), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("2 of 3 labels written"), std::string::npos) << result.err;
  // The batch file must be exactly the two single-run ZPL formats back to back, in line order,
  // with nothing for the failed line.
  std::string expected = single("first", "1.zpl", {"--dpi", "203"}) + single("third", "3.zpl", {"--dpi", "203"});
  EXPECT_EQ(picture_signature(expected), "ZPL");
  EXPECT_EQ(file_contents(folder_.file("labels.zpl")), expected);
}

TEST_F(BatchOutputs, ArchiveHoldsEveryLabelOnceUnderItsOutputName) {
  for (const char* kind : {"zip", "tar"}) {
    SCOPED_TRACE(kind);
    std::string archive = folder_.file(std::string("labels.") + kind);
    ProgramRun result = run({"encode", "-s", "code128", "--batch", "-", "-o", "labels/{n}-{data}", "--archive", archive},
                            "A1\nB2\n\xff\nC3\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("line 3: "), std::string::npos) << result.err;
    std::multiset<std::string> names =
        std::string(kind) == "zip" ? tool_lines({"unzip", "-Z1", archive}) : tool_lines({"tar", "-tf", archive});
    EXPECT_EQ(names, (std::multiset<std::string>{"labels/1-A1.png", "labels/2-B2.png", "labels/4-C3.png"}));
    EXPECT_FALSE(std::filesystem::exists(folder_.file("labels"))) << "no label files beside the archive";
  }
  // The archived label must be byte for byte the PNG a single run writes.
  ProgramRun unpacked = run_program({"unzip", "-p", folder_.file("labels.zip"), "labels/2-B2.png"}, folder_.path());
  EXPECT_EQ(unpacked.out, single("B2", "b2.png"));

  // An archive that cannot be made is a failure, and leaves nothing.
  check({{{"encode", "-s", "code128", "--batch", "-", "-o", "{n}.png", "--archive", "{dir}/labels.rar"},
          1,
          "",
          "must end in .zip or .tar",
          {},
          "1\n"},
         {{"encode", "-s", "code128", "--batch", "-", "-o", "{n}.png", "--archive", "{dir}/none/labels.zip"},
          1,
          "",
          "cannot be created",
          {},
          "1\n"}});
  // A refused .rar archive leaves no file behind.
  EXPECT_FALSE(std::filesystem::exists(folder_.file("labels.rar")));
}

// The labels of a sheet read back from the rasterised PDF, and --start
// leaving used labels free on the first sheet.
TEST_F(BatchOutputs, SheetsHoldEveryLabelAndStartSkipsUsedOnes) {
  std::string lines;
  // 21 labels: the test expects them to fill one sheet from position 1, so starting at position 2
  // pushes the last label onto a second page.
  for (int i = 1; i <= 21; ++i) lines += "L" + std::to_string(i) + "\n";
  for (const char* start : {"1", "2"}) {
    SCOPED_TRACE(start);
    std::string pdf = folder_.file(std::string("sheets-") + start + ".pdf");
    ProgramRun result =
        run({"encode", "-s", "code128", "--dpi", "300", "--scale", "3", "--batch", "-", "--sheet", "L7160", "--start",
             start, pdf},
            lines);
    ASSERT_EQ(result.status, 0) << result.err;
    // qpdf --check must find the PDF's structure sound.
    EXPECT_EQ(run_program({"qpdf", "--check", pdf}, folder_.path()).status, 0);
    std::multiset<std::string> info = tool_lines({"pdfinfo", pdf});
    std::string pages = std::string(start) == "1" ? "1" : "2";
    bool found = false;
    // pdfinfo prints a "Pages:" line ending in the page count.
    for (const std::string& line : info) found = found || (line.starts_with("Pages:") && line.ends_with(" " + pages));
    EXPECT_TRUE(found) << pages << " pages";
    std::string stem = folder_.file(std::string("page-") + start);
    // Each page is rasterised at 300 dpi in grey into files named from the stem page-<start>.
    ASSERT_EQ(run_program({"pdftoppm", "-r", "300", "-gray", pdf, stem}, folder_.path()).status, 0);
    std::multiset<std::string> read;
    // Only the pages of this run are read; the other run's pages share the folder under another
    // stem.
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
      if (entry.path().filename().string().starts_with(std::string("page-") + start))
        for (const std::string& text : tool_lines({"zbarimg", "--raw", "-q", "--nodbus", entry.path().string()}))
          read.insert(text);
    std::multiset<std::string> expected;
    for (int i = 1; i <= 21; ++i) expected.insert("L" + std::to_string(i));
    // Every label must be read exactly once over all pages, whatever the start position.
    EXPECT_EQ(read, expected);
  }
}

TEST_F(BatchOutputs, SingleLabelsAsPdfAndZplAndTheRulesOfOneOutput) {
  check({
      {{"encode", "-s", "code128", "-d", "A", "{dir}/a.pdf"}, 0, "", "", {{"a.pdf", "PDF"}}},
      {{"encode", "-s", "code128", "-d", "A", "-f", "zpl", "--dpi", "300", "{dir}/a"}, 0, "", "", {{"a.zpl", "ZPL"}}},
      {{"encode", "-s", "code128", "-d", "A", "{dir}/b.zpl"}, 1, "", "ZPL printers print at 203, 300 or 600 dots per inch"},
      {{"encode", "-s", "code128", "--batch", "-", "--sheet", "L7160"}, 2, "", "--sheet lays the labels out in one PDF",
       {}, "1\n"},
      {{"encode", "-s", "code128", "--batch", "-", "--sheet", "L7160", "{dir}/s.png"}, 2, "", "must end in .pdf", {},
       "1\n"},
      {{"encode", "-s", "code128", "--batch", "-", "--sheet", "nonsuch", "{dir}/s.pdf"}, 2, "",
       "no label sheet is named 'nonsuch'", {}, "1\n"},
      {{"encode", "-s", "code128", "--batch", "-", "--sheet", "L7160", "--start", "22", "{dir}/s.pdf"}, 2, "",
       "22", {}, "1\n"},
      {{"encode", "-s", "code128", "--batch", "-", "--start", "2", "-o", "{n}.png"}, 2, "", "--start needs --sheet",
       {}, "1\n"},
      {{"encode", "-s", "code128", "--batch", "-", "--sheet", "L7160", "--archive", "{dir}/a.zip", "{dir}/s.pdf"}, 2,
       "", "--archive and --sheet exclude each other", {}, "1\n"},
      {{"encode", "-s", "code128", "--batch", "-", "--archive", "{dir}/a.zip", "{dir}/x.png"}, 2, "",
       "the labels go into the archive", {}, "1\n"},
      {{"encode", "-s", "code128", "-d", "1", "--sheet", "L7160", "{dir}/s.pdf"}, 2, "", "--sheet needs --batch"},
  });
  // None of the refused sheet runs left s.pdf behind.
  EXPECT_FALSE(std::filesystem::exists(folder_.file("s.pdf")));
}

}  // namespace
