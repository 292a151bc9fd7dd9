// Runs tresslin encode, register and unregister as a person at a shell does,
// with the registry in a temporary file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

// The environment passed to every spawned program, so the TRESSLIN_REGISTRY set in SetUp reaches
// each child.
extern char** environ;

namespace {

// Result of one run: status stays -1 unless the child was started, reaped and exited normally, so
// a failed spawn or a death by signal shows as -1 rather than as an exit code.
struct CommandRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Reads a whole file as bytes; binary mode keeps picture bytes unaltered, and a file that cannot
// be opened gives an empty string.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Fixture giving each test its own scratch folder and registry file, and running programs with
// their standard output and error captured to files.
class EncodeCommand : public ::testing::Test {
 protected:
  // The ASSERT stops the test before any run if the folder could not be made; setenv with
  // overwrite 1 replaces a registry variable inherited from the caller's shell, so runs use only
  // this test's registry file.
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    setenv("TRESSLIN_REGISTRY", path("registry").c_str(), 1);
  }

  std::string path(const std::string& name) const { return folder_.file(name); }

  // TRESSLIN_CLI is the path of the built program, supplied by the build as a string literal.
  CommandRun tresslin(const std::vector<std::string>& args) const { return run(TRESSLIN_CLI, args); }

  // Every call reuses the files "stdout" and "stderr" in the folder; the child opens them with
  // O_TRUNC, so a result holds only that run's output. The call blocks in waitpid until the child
  // ends.
  CommandRun run(const std::string& program, const std::vector<std::string>& args) const {
    std::string out = path("stdout"), err = path("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // argv[0] is the program path; posix_spawn takes char* const[], hence the const_cast, and the
    // pointers stay valid because program and args outlive the call. The trailing nullptr ends the
    // list.
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    CommandRun result;
    pid_t pid;
    int status;
    // WEXITSTATUS is read only after WIFEXITED confirms a normal exit.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0 &&
        waitpid(pid, &status, 0) == pid && WIFEXITED(status))
      result.status = WEXITSTATUS(status);
    // The actions are destroyed whatever the spawn's outcome; the outputs are read after the child
    // has exited, so the files are complete.
    posix_spawn_file_actions_destroy(&actions);
    result.out = contents(out);
    result.err = contents(err);
    return result;
  }

  ScratchFolder folder_{"tresslin-cli"};
};

// Names a format by its leading bytes: "BM", "GIF89a" (so a GIF87a header gives "none") or the
// first four bytes of the PNG signature; rfind(x, 0) == 0 tests for a prefix.
std::string signature(const std::string& bytes) {
  if (bytes.rfind("BM", 0) == 0) return "BMP";
  if (bytes.rfind("GIF89a", 0) == 0) return "GIF";
  if (bytes.rfind("\x89PNG", 0) == 0) return "PNG";
  return "none";
}

TEST_F(EncodeCommand, WritesEachFormat) {
  // name is what the command line gets, written is the file expected; case "d" has no extension
  // and must be written as d.png in PNG.
  struct Case {
    std::vector<std::string> options;
    const char* name;
    const char* written;
    const char* format;
  } cases[] = {
      {{"-s", "20", "-d", "Tresslin-128"}, "a.png", "a.png", "PNG"},
      {{"--symbology", "1", "--data", "123-45", "--text", "bottom"}, "b.gif", "b.gif", "GIF"},
      {{"-s", "20", "-d", "R", "--rotate", "90", "--box", "--border", "4"}, "c.bmp", "c.bmp", "BMP"},
      {{"-s", "1", "-d", "1", "--fg", "102030", "--bg", "FFFFEE", "--text", "center", "--font", "DejaVu Sans"}, "d",
       "d.png", "PNG"},
      {{"-s", "1", "-d", "1", "--text", "top", "--char-size", "0"}, "e.bmp", "e.bmp", "BMP"},
  };
  // Each run must succeed silently, with nothing on standard output or error.
  for (const Case& c : cases) {
    std::vector<std::string> args = {"encode"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(path(c.name));
    CommandRun run = tresslin(args);
    EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(signature(contents(path(c.written))), c.format) << c.name;
  }
}

// Reads four bytes from at as a little-endian number: the loop visits at+3 down to at, shifting
// each earlier byte in below. Bytes 36 00 00 00 give 0x36 = 54. bytes.at throws std::out_of_range
// past the end.
std::uint32_t little_endian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = at + 4; i-- > at;) value = value << 8 | static_cast<unsigned char>(bytes.at(i));
  return value;
}

// Whether the pixel x columns from the left and y rows from the top of a
// BMP (24 bits, or 1, 4 or 8 bits with a palette) is dark, by its blue.
bool bmp_dark(const std::string& bytes, int x, int y) {
  // BMP header fields: width at 18, height at 22, bits per pixel at 28 (masked to 16 bits, the
  // upper half being the next field), pixel data offset at 10 and info header size at 14.
  int width = static_cast<int>(little_endian(bytes, 18));
  int height = static_cast<int>(little_endian(bytes, 22));
  int bits = static_cast<int>(little_endian(bytes, 28) & 0xFFFF);
  // Rows are padded to whole 4-byte words: 127 pixels at 24 bits are 381 bytes, (3048 + 31) / 32 *
  // 4 = 384.
  std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  // Rows are stored bottom row first, so row y from the top lies height - 1 - y rows into the
  // data.
  std::size_t row = little_endian(bytes, 10) + stride * (height - 1 - y);
  std::size_t blue_at = row + 3 * static_cast<std::size_t>(x);
  // With a palette, pixels are packed from the high bits: at 4 bits there are 2 per byte, and x =
  // 5 gets shift (2 - 1 - 1) * 4 = 0, the low nibble. The index selects a 4-byte entry after the
  // 14-byte file header and the info header; its first byte is blue.
  if (bits <= 8) {
    int per_byte = 8 / bits;
    int shift = (per_byte - 1 - x % per_byte) * bits;
    int index = (static_cast<unsigned char>(bytes.at(row + x / per_byte)) >> shift) & ((1 << bits) - 1);
    blue_at = 14 + little_endian(bytes, 14) + 4 * static_cast<std::size_t>(index);
  }
  return static_cast<unsigned char>(bytes.at(blue_at)) < 128;
}

// The picture of the 100-pixel group keeps its height; a border of B
// modules takes 2B pixels at each edge, so the first bar of the Code 11 start
// begins at column 40 + 2B and row 2B.
TEST_F(EncodeCommand, TextAboveOrBelowTheBarsGetsABorderToStandIn) {
  struct Case {
    std::vector<std::string> options;
    int border;
  } cases[] = {
      {{}, 0},
      {{"--text", "bottom"}, 9},  // 14-pixel text
      {{"--text", "top", "--char-size", "20"}, 12},
      {{"--text", "center"}, 0},  // over the bars
      {{"--text", "bottom", "--border", "2"}, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"encode", "-s", "1", "-d", "12"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(path("h.bmp"));
    ASSERT_EQ(tresslin(args).status, 0);
    std::string bytes = contents(path("h.bmp"));
    // Scans down from the top; row ends at 100 when the column has no dark pixel, which fails the
    // expectation.
    int row = 0;
    while (row < 100 && !bmp_dark(bytes, 40 + 2 * c.border, row)) ++row;
    EXPECT_EQ(row, 2 * c.border) << testing::PrintToString(c.options);
    EXPECT_FALSE(bmp_dark(bytes, 40 + 2 * c.border - 1, 50)) << "the quiet zone before the first bar";
  }
}

// A refused data string exits 1 and writes no file; an output extension with no format exits 2.
TEST_F(EncodeCommand, FailuresAndWarningsAreReported) {
  CommandRun failed = tresslin({"encode", "-s", "1", "-d", "ABC", path("bad.png")});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err,
            "tresslin encode: -d 'ABC': invalid characters in data; Code 11 takes digits and '-'; two check "
            "characters are added\n");
  EXPECT_FALSE(std::filesystem::exists(path("bad.png")));

  // The data is 100 letters; the message echoes only the first 40 followed by "...", and only the
  // first line of standard error is compared.
  CommandRun too_long = tresslin({"encode", "-s", "20", "-d", std::string(100, 'A'), path("long.png")});
  EXPECT_EQ(too_long.status, 1);
  EXPECT_EQ(too_long.err.substr(0, too_long.err.find('\n')),
            "tresslin encode: -d '" + std::string(40, 'A') + "...' is longer than 99 characters");

  CommandRun unknown_format = tresslin({"encode", "-s", "1", "-d", "1", path("x.tiff")});
  EXPECT_EQ(unknown_format.status, 2);
  EXPECT_NE(unknown_format.err.find("the extension .tiff names no picture format"), std::string::npos);

  // With --lenient the unsupported symbology is replaced and reported as a warning, yet the run
  // exits 0 and writes a PNG.
  CommandRun warned = tresslin({"encode", "-s", "24", "-d", "12", "--lenient", path("warned.png")});
  EXPECT_EQ(warned.status, 0);
  EXPECT_EQ(warned.err, "tresslin encode: warning: Code 49 not supported, using Code 93\n");
  EXPECT_EQ(signature(contents(path("warned.png"))), "PNG");
}

// Each case must exit 2 and match the first line of standard error exactly; later lines are not
// compared.
TEST_F(EncodeCommand, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* first_line;
  } cases[] = {
      {{"encode", "-s", "1", "-d", "1"}, "tresslin encode: the OUTPUT file name is missing"},
      {{"encode", "-s", "1", "-d", "1", "a.png", "b.png"}, "tresslin encode: give one OUTPUT file name"},
      {{"encode", "--colour", "red", "a.png"}, "tresslin encode: unknown option '--colour'"},
      {{"encode", "a.png", "-d"}, "tresslin encode: -d needs a value TEXT"},
      {{"encode", "-s", "1", "-d", "1", "--rotate", "40000", "a.png"},
       "tresslin encode: --rotate 40000 is out of range (-32768 to 32767)"},
      {{"encode", "-s", "1", "-d", "1", "--text", "side", "a.png"},
       "tresslin encode: --text: 'side' is not one of top|bottom|center"},
      {{"encode", "-s", "1", "-d", "1", "--text-align", "up", "a.png"},
       "tresslin encode: --text-align: 'up' is not one of left|center|right"},
      {{"encode", "-s", "1", "-d", "1", "--fg", "12", "a.png"},
       "tresslin encode: --fg: '12' is not a colour RRGGBB (six hex digits)"},
      {{"encode", "-s", "1", "-d", "1", "--bind", "--box", "a.png"}, "tresslin encode: give --bind or --box, not both"},
      {{"encode", "-s", "1", "-d", "\xff", "a.png"}, "tresslin encode: -d '\xff' is not UTF-8 text"},
      {{"register", "--bogus"}, "tresslin register: unknown option '--bogus'"},
      {{"register", "extra"}, "tresslin register: unexpected argument 'extra'"},
      {{"unregister", "--module"}, "tresslin unregister: --module needs a value PATH"},
  };
  for (const Case& c : cases) {
    CommandRun run = tresslin(c.args);
    EXPECT_EQ(run.status, 2) << c.first_line;
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.first_line);
  }
}

// register prints the registry path on standard output and writes the class's section; encode then
// succeeds through that registration.
TEST_F(EncodeCommand, RegisteredClassesAreCreatedThroughTheRegistry) {
  CommandRun registered = tresslin({"register"});
  ASSERT_EQ(registered.status, 0) << registered.err;
  EXPECT_NE(registered.out.find(path("registry")), std::string::npos);
  std::string registry = contents(path("registry"));
  EXPECT_NE(registry.find("[HKEY_CLASSES_ROOT\\Tresslin.EncodeService]"), std::string::npos);
  EXPECT_EQ(tresslin({"encode", "-s", "20", "-d", "via-registry", path("r.png")}).status, 0);

  // A registration that names a module which is not there is an error, not a
  // silent fallback.
  std::string broken = registry;
  // Replacing the first three letters of "libtresslin.so" with "xyz" makes the registration name a
  // module file that does not exist.
  std::size_t at = broken.find("libtresslin.so");
  ASSERT_NE(at, std::string::npos);
  broken.replace(at, 3, "xyz");
  // The temporary stream truncates the file, writes and closes at the end of the statement, before
  // the next run reads it.
  std::ofstream(path("registry")) << broken;
  CommandRun failed = tresslin({"encode", "-s", "1", "-d", "1", path("f.png")});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("Tresslin.EncodeService (registered in " + path("registry")), std::string::npos)
      << failed.err;

  // The intact registry is restored so unregister works on a valid registration; afterwards no
  // trace of the class remains and encode still succeeds.
  std::ofstream(path("registry")) << registry;
  CommandRun unregistered = tresslin({"unregister"});
  EXPECT_EQ(unregistered.status, 0) << unregistered.err;
  EXPECT_EQ(contents(path("registry")).find("Tresslin.EncodeService"), std::string::npos);
  EXPECT_EQ(tresslin({"encode", "-s", "1", "-d", "1", path("beside.png")}).status, 0) << "the component built into the program";

  // A --module path that does not exist fails with status 1 both for register, whose message names
  // the file, and for encode.
  CommandRun missing = tresslin({"register", "--module", path("nothing.so")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("nothing.so"), std::string::npos);
  CommandRun missing_encode = tresslin({"encode", "--module", path("nothing.so"), "-s", "1", "-d", "1", path("m.png")});
  EXPECT_EQ(missing_encode.status, 1);
}

// The statically linked program hands runs that load a module to
// tresslin-dynamic beside it. Copied alone, it still encodes with the
// component it carries, and a run that needs a module fails with the reason.
TEST_F(EncodeCommand, StaticProgramWithoutItsDynamicTwin) {
  std::filesystem::path built(TRESSLIN_CLI);
  // The twin exists only beside a statically linked build; otherwise there is nothing to test.
  if (!std::filesystem::exists(built.parent_path() / "tresslin-dynamic")) GTEST_SKIP() << "a dynamically linked build";
  // The copy goes into its own directory so no twin sits beside it.
  std::filesystem::create_directory(path("lone"));
  std::string lone = path("lone/tresslin");
  std::filesystem::copy_file(built, lone);

  // The copy must still encode data of its own with -s 20 and write a PNG.
  EXPECT_EQ(run(lone, {"encode", "-s", "20", "-d", "ABC", path("own.png")}).status, 0);
  EXPECT_EQ(signature(contents(path("own.png"))), "PNG");
  std::string module = (built.parent_path() / "libtresslin.so").string();
  // Both encode and register with --module must be refused with status 1, a reason and the twin's
  // name.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"encode", "--module", module, "-s", "20", "-d",
                                                                        "ABC", path("m.png")},
                                               std::vector<std::string>{"register", "--module", module}}) {
    CommandRun refused = run(lone, args);
    EXPECT_EQ(refused.status, 1) << args[0];
    EXPECT_NE(refused.err.find("modules cannot be loaded: "), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("tresslin-dynamic"), std::string::npos) << refused.err;
  }
  // The refused runs wrote neither the picture nor a registry file.
  EXPECT_FALSE(std::filesystem::exists(path("m.png")));
  EXPECT_FALSE(std::filesystem::exists(path("registry")));

  // The same runs with the twin beside the program load the module.
  EXPECT_EQ(tresslin({"encode", "--module", module, "-s", "20", "-d", "ABC", path("m.png")}).status, 0);
  EXPECT_EQ(signature(contents(path("m.png"))), "PNG");
}

// The top-level help lists each command indented by two spaces; encode's help names each option
// and OUTPUT; register's and unregister's mention --module PATH and the registry variable.
TEST_F(EncodeCommand, HelpSaysItAll) {
  CommandRun top = tresslin({"--help"});
  EXPECT_EQ(top.status, 0);
  for (const char* command : {"encode", "register", "unregister", "modules"})
    EXPECT_NE(top.out.find(std::string("  ") + command), std::string::npos) << command;
  CommandRun encode = tresslin({"encode", "--help"});
  EXPECT_EQ(encode.status, 0);
  for (const char* option : {"--symbology", "--data", "--whitespace", "--border", "--bind", "--box", "--rotate",
                             "--text top|bottom|center", "--text-align", "--char-size", "--font", "--prefix",
                             "--suffix", "--fg", "--bg", "--module", "OUTPUT"})
    EXPECT_NE(encode.out.find(option), std::string::npos) << option;
  for (const char* command : {"register", "unregister"}) {
    CommandRun help = tresslin({command, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--module PATH"), std::string::npos);
    EXPECT_NE(help.out.find("TRESSLIN_REGISTRY"), std::string::npos);
  }
}

}  // namespace
