// tresslin as a person or a script uses it: tables of invocations, each with
// the exit status, fragments of its standard output and error, and the
// files it writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/cli/invocation_table.h"

namespace {

class CommandLine : public InvocationTable {
 protected:
  CommandLine() : InvocationTable("tresslin-command-line") {}

  void SetUp() override {
    InvocationTable::SetUp();
    setenv("TRESSLIN_REGISTRY", folder_.file("registry").c_str(), 1);
  }

  // What zbarimg reads in a picture, "" when nothing.
  std::string decoded(const std::string& picture) const {
    // --raw prints only the decoded data, and -q suppresses zbarimg's summary.
    ProgramRun zbar = run_program({"zbarimg", "--raw", "-q", "--nodbus", picture}, folder_.path());
    // One trailing newline is removed, so a single code compares as its bare text.
    if (!zbar.out.empty() && zbar.out.back() == '\n') zbar.out.pop_back();
    return zbar.out;
  }
};

TEST_F(CommandLine, OptionSyntax) {
  // Options are given as --name=value, as a short option joined to its value, after the output
  // path, and after "--", which makes "-dash.png" an output name.
  check({
      {{"encode", "--symbology=20", "--data=a=b", "{dir}/equals.png"}, 0, "", "", {{"equals.png", "PNG"}}},
      {{"encode", "-s20", "-dXY", "{dir}/joined.gif"}, 0, "", "", {{"joined.gif", "GIF"}}},
      {{"encode", "{dir}/first.bmp", "-s", "code128", "-d", "Z"}, 0, "", "", {{"first.bmp", "BMP"}}},
      {{"encode", "-s", "code-128", "-d", "Z", "--", "{dir}/-dash.png"}, 0, "", "", {{"-dash.png", "PNG"}}},
      {{"encode", "-s", "20", "-d", "Z", "--bind=yes", "{dir}/x.png"}, 2, "", "--bind takes no value"},
      {{"encode", "-x"}, 2, "", "unknown option '-x'"},
      {{"encode", "-s"}, 2, "", "-s needs a value NAME|N"},
      {{"modules", "-s", "code128", "-dAB"}, 0, "symbology: 20\n", ""},
      {{"modules", "--json", "-s", "ean13", "-d", "123456789012"},
       0,
       "\"symbology\": 13, \"text\": \"1234567890128\"",
       ""},
      {{"--version"}, 0, "image library TxImage 1.5c", ""},
      {{"help", "encode"}, 0, "-s, --symbology NAME|N", ""},
      {{"help", "--man"}, 0, ".SH COMMANDS", ""},
      {{"help", "--bash-completion"}, 0, "complete -o filenames -F _tresslin tresslin", ""},
  });
}

TEST_F(CommandLine, SymbologyTable) {
  // The table prints numbers with names and aliases; --all adds numbers that fall back to another
  // symbology or are refused.
  check({
      {{"symbologies"}, 0, "  13  ean13 ", ""},
      {{"symbologies"}, 0, "also: i2of5", ""},
      {{"symbologies", "--all"}, 0, "  87-99         as 20 code128 (Symbology out of range, using Code 128)", ""},
      {{"symbologies", "--all"}, 0, "  27            refused: UPCD1 not supported", ""},
      {{"symbologies", "--json"}, 0, "{\"number\": 72, \"name\": \"itf14\", \"aliases\": [\"itf-14\"]", ""},
      {{"symbologies", "--json", "--all"}, 0, "\"other_numbers\": [", ""},
      {{"symbologies", "extra"}, 2, "", "unexpected argument 'extra'"},
  });
}

// The README carries the table the program prints, line for line.
TEST_F(CommandLine, ReadmeCarriesTheSymbologyTable) {
  // Each line the program prints must stand in the README on a line of its own, indented by four
  // spaces; a blank table line would need a line of exactly four spaces.
  ProgramRun table = run({"symbologies"});
  ASSERT_EQ(table.status, 0);
  std::string readme = file_contents(TRESSLIN_SOURCE_DIR "/README.md");
  std::istringstream lines(table.out);
  for (std::string line; std::getline(lines, line);)
    EXPECT_NE(readme.find("\n    " + line + "\n"), std::string::npos) << line;
}

TEST_F(CommandLine, RefusalsInTheUsersWords) {
  // Every case writes to the same path, so the final check proves that no refused run left a file.
  const std::string out = "{dir}/refused.png";
  check({
      {{"encode", "-d", "1", out}, 2, "", "-s is required"},
      {{"encode", "-s", "20", out}, 2, "", "-d is required"},
      {{"encode", "-s", "20", "-d", "", out}, 2, "", "-d '' is empty"},
      {{"encode", "-s", "ean13", "--allow-empty", "-d", "", out}, 1, "", "-d '': invalid length input; EAN-13 and EAN-8 takes"},
      {{"encode", "-s", "0", "-d", "1", out}, 2, "", "-s 0 is no symbology of the table; it would be drawn as Code 128"},
      {{"encode", "-s", "95", "-d", "1", out}, 2, "", "-s 95 is no symbology of the table"},
      {{"encode", "--symbology", "107", "-d", "1", out}, 2, "", "--symbology 107 is no symbology of the table"},
      {{"encode", "-s", "24", "-d", "1", out}, 2, "", "-s 24 is no symbology of the table; it would be drawn as Code 93"},
      {{"encode", "-s", "code-129", "-d", "1", out}, 2, "", "-s code-129: no symbology has this name"},
      {{"encode", "-s", "27", "-d", "1", out}, 2, "", "-s 27 is refused: UPCD1 not supported"},
      {{"encode", "-s", "20", "-d", "1", "--whitespace", "-5", out}, 2, "", "--whitespace -5 is out of range (-1 to"},
      {{"encode", "-s", "20", "-d", "1", "--border", "-1", out}, 2, "", "--border -1 is out of range (0 to 32767)"},
      {{"encode", "-s", "20", "-d", "1", "--char-size", "-14", out}, 2, "", "--char-size -14 is out of range (0 to"},
      {{"encode", "-s", "20", "-d", "1", "--border", "22", out}, 2, "", "--border 22 leaves the bars 12 pixels high"},
      {{"encode", "-s", "20", "-d", "1", "--text", "center", "--char-size", "80", out},
       2,
       "",
       "--char-size 80 would hide the bars, leaving 10 pixels of them clear"},
      {{"encode", "-s", "20", "-d", "1", "--text=top", "--border", "1", "--char-size", "90", out},
       2,
       "",
       "--char-size 90 would hide the bars, leaving 8 pixels of them clear, at least 15 are needed; a smaller text or "
       "a larger border leaves more"},
      {{"encode", "-s", "20", "-d", std::string(100, 'A'), out}, 1, "", "...' is longer than 99 characters"},
      {{"encode", "-s", "20", "-d", "\xE4\xB8\xAD", out}, 1, "", "holds a character that Windows-1252 cannot represent"},
      {{"encode", "-s", "20", "-d", "\xFF", out}, 2, "", "-d '\xFF' is not UTF-8 text"},
      {{"encode", "-s", "20", "-d", "1", "--prefix", std::string(16, 'p'), out}, 2, "", "is longer than 15 characters"},
      {{"encode", "-s", "code11", "-d", "ABC", out},
       1,
       "",
       "-d 'ABC': invalid characters in data; Code 11 takes digits"},
      {{"encode", "-s", "upca", "-d", "1234", out}, 1, "", "-d '1234': input wrong length(=11); UPC-A takes 11 digits"},
      {{"encode", "-s", "ean13", "-d", "4006381333932", out}, 1, "", "has the check digit 2, it should be 1"},
      {{"encode", "-s", "ean8", "-d", "96385070", out}, 1, "", "has the check digit 0, it should be 4"},
      {{"encode", "-s", "itf14", "-d", "1234567890123", "--border", "3", "{dir}/itf.png"},
       0,
       "",
       "warning: --border 3 is ignored: ITF-14 is drawn with a border of 8 modules",
       {{"itf.png", "PNG"}}},
      {{"encode", "-s", "24", "-d", "12", "--lenient", "{dir}/code93.png"},
       0,
       "",
       "warning: Code 49 not supported, using Code 93",
       {{"code93.png", "PNG"}}},
  });
  EXPECT_FALSE(std::filesystem::exists(expand(out)));
}

TEST_F(CommandLine, FullLengthEanAndUpcDataIsReadBack) {
  struct Case {
    const char* symbology;
    const char* data;
    const char* read;
  } cases[] = {
      {"ean13", "4006381333931", "4006381333931"},
      {"ean13", "400638133393", "4006381333931"},
      {"ean-8", "96385074", "96385074"},
      {"upca", "036000291452", "0036000291452"},  // zbarimg reads UPC-A as EAN-13
      {"upce", "01234565", "0012345000065"},
  };
  for (const Case& c : cases) {
    ProgramRun result = run({"encode", "-s", c.symbology, "-d", c.data, "{dir}/full.png"});
    ASSERT_EQ(result.status, 0) << c.data << ": " << result.err;
    EXPECT_EQ(decoded(folder_.file("full.png")), c.read) << c.data;
  }
}

// The big-endian 32-bit number at a byte offset.
std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  // bytes.at throws on a short file, so a truncated picture fails the test instead of being read
  // out of range.
  for (std::size_t i = at; i < at + 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes.at(i));
  return value;
}

// Width, height and the x pixels per metre of a PNG (0 without pHYs).
std::vector<std::uint32_t> png_size_and_density(const std::string& bytes) {
  // In a PNG, width and height follow the 8-byte signature and IHDR's length and type fields, at
  // offsets 16 and 20; find returns the offset of the "pHYs" type, so its x density starts 4 bytes
  // later.
  std::size_t phys = bytes.find("pHYs");
  return {big_endian(bytes, 16), big_endian(bytes, 20), phys == std::string::npos ? 0 : big_endian(bytes, phys + 4)};
}

// Print settings: pixels per module, bar height and resolution as asked;
// --module-mm chooses and tells the dots per module; the retail layout of
// EAN and UPC text unless --plain-text; bad values in the user's words.
TEST_F(CommandLine, PrintSettings) {
  const std::string out = "{dir}/print.png";
  check({
      {{"encode", "-s", "20", "-d", "Z", "--scale", "3", "--height", "30", "--dpi", "300", "{dir}/scaled.png"},
       0, "", "", {{"scaled.png", "PNG"}}},
      {{"encode", "-s", "upca", "-d", "03600029145", "--module-mm", "0.33", "--dpi", "300", "{dir}/mm.png"},
       0, "", "tresslin encode: --module-mm 0.33 at 300 dpi: 4 dots per module (0.339 mm)\n", {{"mm.png", "PNG"}}},
      {{"encode", "-s", "20", "-d", "Z", "--bg", "transparent", "{dir}/clear.png"}, 0, "", "", {{"clear.png", "PNG"}}},
      {{"encode", "-s", "20", "-d", "Z", "--bg", "transparent", "{dir}/clear.bmp"},
       0, "", "warning: --bg transparent is ignored: BMP has no transparency", {{"clear.bmp", "BMP"}}},
      {{"encode", "-s", "ean13", "-d", "400638133393+12", "--text", "bottom", "--scale", "3", "{dir}/retail.png"},
       0, "", "", {{"retail.png", "PNG"}}},
      {{"encode", "-s", "ean13", "-d", "400638133393+12", "--text", "bottom", "--scale", "3", "--plain-text",
        "{dir}/plain.png"}, 0, "", "", {{"plain.png", "PNG"}}},
      {{"encode", "-s", "20", "-d", "Z", "--scale", "0", out}, 2, "", "--scale 0 is out of range (1 to 100)"},
      {{"encode", "-s", "20", "-d", "Z", "--scale", "101", out}, 2, "", "--scale 101 is out of range (1 to 100)"},
      {{"encode", "-s", "20", "-d", "Z", "--dpi", "0", out}, 2, "", "--dpi 0 is out of range (1 to 32767)"},
      {{"encode", "-s", "20", "-d", "Z", "--height", "-3", out}, 2, "", "--height -3 is out of range (0 to 32767)"},
      {{"encode", "-s", "20", "-d", "Z", "--scale", "2", "--module-mm", "0.3", out},
       2, "", "give --scale or --module-mm, not both"},
      {{"encode", "-s", "20", "-d", "Z", "--module-mm", "wide", out},
       2, "", "--module-mm: 'wide' is not a width in millimetres above 0"},
      {{"encode", "-s", "20", "-d", "Z", "--module-mm", "5", "--dpi", "600", out},
       2, "", "--module-mm: '5' is 118 dots per module at 600 dpi, at most 100"},
      {{"encode", "-s", "20", "-d", "Z", "--bg", "clear", out}, 2, "", "--bg: "},
  });
  // Code 128 "Z" is 46 modules, with 20 of quiet zone at each side.
  EXPECT_EQ(png_size_and_density(file_contents(folder_.file("scaled.png"))),
            (std::vector<std::uint32_t>{3 * (46 + 40), 3 * 30, 11811}));
  // UPC-A is 95 modules plus 20 of quiet zone at each side: 4 * 135 = 540 pixels.
  EXPECT_EQ(png_size_and_density(file_contents(folder_.file("mm.png")))[0], 4u * (95 + 40));
  // A tRNS chunk is how PNG marks the transparent background.
  EXPECT_NE(file_contents(folder_.file("clear.png")).find("tRNS"), std::string::npos);
  // The retail digits stand beside the guard bars, in no border: the
  // picture is the 95 + 9 + 20 modules of EAN-13 with add-on and the quiet
  // zones wide; the centred text of --plain-text gets a border.
  std::vector<std::uint32_t> retail = png_size_and_density(file_contents(folder_.file("retail.png")));
  std::vector<std::uint32_t> plain = png_size_and_density(file_contents(folder_.file("plain.png")));
  // 3 * (95 + 9 + 20 + 40) = 492 pixels; the plain layout must be wider because its text gets a
  // border.
  EXPECT_EQ(retail[0], 3u * (95 + 9 + 20 + 40));
  EXPECT_GT(plain[0], retail[0]);
  for (const char* name : {"retail.png", "plain.png"})
    EXPECT_EQ(decoded(folder_.file(name)), "4006381333931") << name;
}

TEST_F(CommandLine, LinuxFileRules) {
  // A folder whose name has a dot checks that only the file name decides the extension:
  // "my.dir/label" becomes "label.png".
  std::filesystem::create_directory(folder_.file("my.dir"));
  check({
      {{"encode", "-s", "20", "-d", "1", "{dir}/plain"}, 0, "", "", {{"plain.png", "PNG"}}},
      {{"encode", "-s", "20", "-d", "1", "{dir}/my.dir/label"}, 0, "", "", {{"my.dir/label.png", "PNG"}}},
      {{"encode", "-s", "20", "-d", "1", "{dir}/upper.GIF"}, 0, "", "", {{"upper.GIF", "GIF"}}},
      {{"encode", "-s", "20", "-d", "1", "--format", "bmp", "{dir}/label.dat"}, 0, "", "", {{"label.dat", "BMP"}}},
      {{"encode", "-s", "20", "-d", "1", "-f", "gif", "{dir}/label.png"}, 0, "", "", {{"label.png", "GIF"}}},
      {{"encode", "-s", "20", "-d", "1", "-f", "gif", "{dir}/formatted"}, 0, "", "", {{"formatted.gif", "GIF"}}},
      {{"encode", "-s", "20", "-d", "1", "{dir}/label.jpg"}, 2, "", "the extension .jpg names no picture format"},
      {{"encode", "-s", "20", "-d", "1", "-f", "tiff", "{dir}/x.png"}, 2, "", "-f: 'tiff' is not one of png|gif|bmp|svg|eps"},
      {{"encode", "-s", "20", "-d", "1", "{dir}/label.svg"}, 0, "", "", {{"label.svg", "SVG"}}},
      {{"encode", "-s", "20", "-d", "1", "{dir}/label.EPS"}, 0, "", "", {{"label.EPS", "EPS"}}},
      {{"encode", "-s", "20", "-d", "1", "-f", "eps", "{dir}/vector.dat"}, 0, "", "", {{"vector.dat", "EPS"}}},
      {{"encode", "-s", "20", "-d", "1", "{dir}/missing/x.png"},
       1,
       "",
       "cannot write {dir}/missing/x.png: No such file or directory"},
      {{"encode", "-s", "20", "-d", "1", "{dir}/plain.png/x.png"},
       1,
       "",
       "cannot write {dir}/plain.png/x.png: Not a directory"},
      {{"encode", "-s", "20", "-d", "1", "{dir}/my.dir"}, 1, "", "cannot write {dir}/my.dir: Is a directory"},
      {{"encode", "-s", "20", "-d", "1", "/dev/null"}, 0, "", ""},
      {{"encode", "-s", "20", "-d", "1", "{dir}/my.dir/"}, 2, "", "{dir}/my.dir/: names a folder, not a file"},
      {{"encode", "-s", "20", "-d", "1", "{dir}/.hidden"}, 0, "", "", {{".hidden.png", "PNG"}}},
  });
  EXPECT_FALSE(std::filesystem::exists(folder_.file("label.dat.png")));
  EXPECT_FALSE(std::filesystem::exists("/dev/null.png"));
}

// A pipe is written in place, in the format its name's extension chooses.
TEST_F(CommandLine, APipeGetsThePictureItsNameAsksFor) {
  const std::string pipe = folder_.file("pipe.gif");
  // mkfifo makes a named pipe; the reader thread is needed because opening a pipe for writing
  // blocks until a reader opens it.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] {
    std::ifstream in(pipe, std::ios::binary);
    // The reader collects everything until the writer closes the pipe.
    received.assign(std::istreambuf_iterator<char>(in), {});
  });
  ProgramRun written = run({"encode", "-s", "20", "-d", "P", pipe});
  reader.join();
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(picture_signature(received), "GIF");
  struct stat status {};
  ASSERT_EQ(::stat(pipe.c_str(), &status), 0);
  // The name is still a pipe afterwards: the program wrote into it and did not replace it with a
  // regular file.
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(CommandLine, StandardInputAndOutput) {
  // "-d -" reads the data from standard input without its final newline, and the output "-" sends
  // the picture to standard output.
  ProgramRun piped = run({"encode", "-s", "code128", "-d", "-", "-"}, "from stdin\n");
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(picture_signature(piped.out), "PNG");
  // The bytes are saved to a file so that zbarimg can read them.
  std::ofstream(folder_.file("stdout.png"), std::ios::binary) << piped.out;
  EXPECT_EQ(decoded(folder_.file("stdout.png")), "from stdin");

  ProgramRun gif = run({"encode", "-s", "20", "-d", "G", "--format=gif", "-"});
  EXPECT_EQ(picture_signature(gif.out), "GIF");
  std::ofstream(folder_.file("stdout.gif"), std::ios::binary) << gif.out;
  EXPECT_EQ(decoded(folder_.file("stdout.gif")), "G");
  // "-" is never taken as a file name, so no "-.png" appears.
  EXPECT_FALSE(std::filesystem::exists(folder_.file("-.png")));
}

TEST_F(CommandLine, BatchWritesGoodLinesAndListsBadOnes) {
  std::ofstream(folder_.file("labels.csv")) << "symbology,data,output,border\n"
                                               "code128,first,{dir}/b1.png,\n"
                                               "code11,ABC,{dir}/b2.png,\n"
                                               "\n"
                                               "ean13,\"4006381333931\",{dir}/b3.gif,4\n"
                                               "code128,\"with, comma\",{dir}/b4.bmp,\n"
                                               "nonsense,1,{dir}/b5.png,\n"
                                               "code128,no output,,\n"
                                               "code128,again,{dir}/b1.png,\n"
                                               "code128,\"say \"\"hi\"\"\",{dir}/b6.png,\r\n"
                                               "code128,\"open,{dir}/b7.png\n";
  // The file is rewritten with {dir} expanded, so its output column names paths in the test
  // folder.
  std::string csv = expand(file_contents(folder_.file("labels.csv")));
  std::ofstream(folder_.file("labels.csv")) << csv;
  ProgramRun result = run({"encode", "--batch", "{dir}/labels.csv"});
  EXPECT_EQ(result.status, 1);
  for (const char* line :
       {"tresslin encode: line 3: data 'ABC': invalid characters in data; Code 11 takes",
        "tresslin encode: line 7: symbology nonsense: no symbology has this name",
        "tresslin encode: line 8: no output name: give an output column or --output-template",
        "tresslin encode: line 9: {dir}/b1.png was already written by line 2",
        "tresslin encode: line 11: a quoted field is not closed", "tresslin encode: 4 of 9 labels written in "})
    EXPECT_NE(result.err.find(expand(line)), std::string::npos) << line << "\n" << result.err;
  EXPECT_EQ(decoded(folder_.file("b1.png")), "first");
  EXPECT_EQ(decoded(folder_.file("b3.gif")), "4006381333931");
  EXPECT_EQ(decoded(folder_.file("b4.bmp")), "with, comma");
  EXPECT_EQ(decoded(folder_.file("b6.png")), "say \"hi\"");
  // The refused Code 11 line writes no file.
  EXPECT_FALSE(std::filesystem::exists(folder_.file("b2.png")));
}

TEST_F(CommandLine, BatchFromStandardInputWithATemplate) {
  ProgramRun result = run(
      {"encode", "-s", "code128", "--text", "bottom", "--batch", "-", "--output-template", "{dir}/label-{n}-{data}"},
      "A1\nb/2 c\n../up\n");
  EXPECT_EQ(result.status, 0) << result.err;
  // rfind at position 0 tests that standard error begins with the summary, so no warning precedes
  // it.
  EXPECT_EQ(result.err.rfind("tresslin encode: 3 of 3 labels written in ", 0), 0u) << result.err;
  for (const char* name : {"label-1-A1.png", "label-2-b_2_c.png", "label-3-___up.png"})
    EXPECT_EQ(picture_signature(file_contents(folder_.file(name))), "PNG") << name;
  EXPECT_EQ(decoded(folder_.file("label-2-b_2_c.png")), "b/2 c");

  // Without a symbology column, a second field on a line is taken as its output name, and "two"
  // gets ".png" added.
  ProgramRun data_output = run({"encode", "-s", "20", "--batch", "-"}, expand("one,{dir}/one.png\ntwo,{dir}/two\n"));
  EXPECT_EQ(data_output.status, 0) << data_output.err;
  EXPECT_EQ(decoded(folder_.file("two.png")), "two");

  check({
      {{"encode", "--batch", "-"}, 2, "", "-s is required: give a symbology, or name a symbology column", {}, "1,x\n"},
      {{"encode", "-s", "20", "--batch", "{dir}/missing.csv"},
       1,
       "",
       "cannot read {dir}/missing.csv: No such file or directory"},
      {{"encode", "-s", "20", "--batch", "-", "out.png"}, 2, "", "with --batch, outputs come from the file"},
      {{"encode", "-s", "20", "-d", "1", "-o", "x-{n}.png", "{dir}/o.png"}, 2, "", "--output-template needs --batch"},
  });
}

}  // namespace
