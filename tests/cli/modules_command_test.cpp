// Runs the built tresslin program and checks its output and exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Passed to posix_spawn so tresslin runs with this process's environment.
extern char** environ;

namespace {

// status stays -1 unless the child was spawned, waited for and exited normally.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string read_file(const std::string& path) {
  // Binary mode keeps the output's bytes exactly as written, which the byte-exact comparisons
  // need.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The process id keeps the paths of concurrent test processes apart; runs within one process reuse
// the same paths, since each run truncates its files and then removes them.
std::string temp_path(const char* name) { return testing::TempDir() + "tresslin_cli_" + std::to_string(getpid()) + name; }

// Runs tresslin with the arguments; status is -1 unless it exited normally.
ProgramRun run_tresslin(const std::vector<std::string>& args) {
  const std::string out_path = temp_path(".out");
  const std::string err_path = temp_path(".err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptors 1 and 2 of the child go to the two files; O_TRUNC drops whatever an earlier run
  // left in them.
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // argv[0] is the program's own path; the const_cast only fits posix_spawn's signature, and the
  // strings are not written to.
  std::vector<char*> argv = {const_cast<char*>(TRESSLIN_CLI)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  // posix_spawn needs the argument list to end with a null pointer.
  argv.push_back(nullptr);

  ProgramRun run;
  pid_t pid = 0;
  int wait_status = 0;
  // If spawning fails, waiting fails or the child dies of a signal, the status stays -1, but its
  // output files are still read below.
  if (posix_spawn(&pid, TRESSLIN_CLI, &actions, nullptr, argv.data(), environ) == 0 &&
      waitpid(pid, &wait_status, 0) == pid && WIFEXITED(wait_status))
    run.status = WEXITSTATUS(wait_status);
  posix_spawn_file_actions_destroy(&actions);
  run.out = read_file(out_path);
  run.err = read_file(err_path);
  unlink(out_path.c_str());
  unlink(err_path.c_str());
  return run;
}

std::string header(int result, int symbology, const std::string& text, const std::string& message, int width,
                   int rows) {
  // Builds the six fixed lines the modules command prints before its module rows, each ending in a
  // newline.
  return "result: " + std::to_string(result) + "\nsymbology: " + std::to_string(symbology) + "\ntext: " + text +
         "\nmessage: " + message + "\nwidth: " + std::to_string(width) + "\nrows: " + std::to_string(rows) + "\n";
}

TEST(ModulesCommand, ExactOutput) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
    int status;
  } cases[] = {
      {{"modules", "--symbology", "20", "--data", "1234"},
       header(0, 20, "1234", "", 57, 1) + "110100111001011001110010001011000100100111101100011101011\n", 0},
      {{"modules", "--data-hex", "313233"},
       header(0, 1, "123-4", "", 54, 1) + "101100101101011010010110110010101011010101101101011001\n", 0},
      {{"modules", "--data", "abc"}, header(13, 1, "abc", "error: invalid characters in data", 0, 0), 1},
      {{"modules", "--symbology", "27", "--data", "1"}, header(8, 27, "1", "error: UPCD1 not supported", 0, 0), 1},
      // The data is kept whole; the linear encoders refuse what has no
      // Windows-1252 form of 99 characters.
      {{"modules", "--data", "\xE4\xB8\xAD"},
       header(13, 1, "", "error: the data holds a character that Windows-1252 cannot represent", 0, 0), 1},
      {{"modules", "--data", std::string(100, '1')}, header(5, 1, "", "error: the data is longer than 99 characters", 0, 0),
       1},
      {{"modules", "--data-hex", "3100"}, header(13, 1, "", "error: the data holds a zero character", 0, 0), 1},
  };
  for (const Case& c : cases) {
    ProgramRun run = run_tresslin(c.args);
    // c.args[2] is the first option's value, which tells the cases apart in a failure message.
    EXPECT_EQ(run.out, c.out) << c.args[2];
    EXPECT_EQ(run.status, c.status) << c.args[2];
    // Encoding failures exit with 1 and report on the message line of standard output, so standard
    // error stays empty even then.
    EXPECT_EQ(run.err, "") << c.args[2];
  }
}

// Texts come in as UTF-8 or hex bytes and go out as UTF-8 with control
// bytes escaped.
TEST(ModulesCommand, TextsAndMessagesAsUtf8) {
  struct Case {
    std::vector<std::string> args;
    std::string text_line;
    std::string message_line;
  } cases[] = {
      {{"--data-hex", "41097F42"}, "text: A\\x09\\x7FB", "message: "},
      {{"--data", "\xC3\xA9\xE2\x82\xAC"}, "text: \xC3\xA9\xE2\x82\xAC", "message: "},
      {{"--data-hex", "e980"}, "text: \xC3\xA9\xE2\x82\xAC", "message: "},
      {{"--symbology", "90", "--data", "A"}, "text: A",
       "message: warning: Symbology out of range, using Code 128\\x0A"},
  };
  for (const Case& c : cases) {
    // Every case runs modules with --symbology 20 placed before its own arguments.
    std::vector<std::string> args = {"modules", "--symbology", "20"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramRun run = run_tresslin(args);
    EXPECT_EQ(run.status, 0) << c.text_line;
    // Surrounding the expected line with newlines makes it match a whole line, not a fragment.
    EXPECT_NE(run.out.find("\n" + c.text_line + "\n"), std::string::npos) << run.out;
    // The warning's newline comes out escaped as \x0A, so the message stays on one line.
    EXPECT_NE(run.out.find("\n" + c.message_line + "\n"), std::string::npos) << run.out;
  }
}

// Each row's height as drawn, in modules, and how its modules are drawn.
TEST(ModulesCommand, JsonGivesRowHeightsAndShape) {
  struct Case {
    std::vector<std::string> args;
    std::string tail;
  } cases[] = {
      {{"-s", "code128", "-d", "A"}, "\"row_heights\": [50]}\n"},
      {{"-s", "code128", "-d", "A", "--border", "5"}, "\"row_heights\": [40]}\n"},
      {{"-s", "code16k", "-d", "Code 16K rows"}, "\"row_heights\": [8, 8, 8, 8]}\n"},
      {{"-s", "postnet", "-d", "1"}, "\"row_heights\": [5, 5]}\n"},
      {{"-s", "rm4scc", "-d", "A"}, "\"row_heights\": [2, 2, 2, 2, 2]}\n"},
      {{"-s", "code11", "-d", "A"}, "\"row_heights\": []}\n"},
  };
  // --json goes before the case's own options; every case expects the bars shape and checks the
  // end of the output, where row_heights comes last.
  for (const Case& c : cases) {
    std::vector<std::string> args = {"modules", "--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramRun run = run_tresslin(args);
    EXPECT_NE(run.out.find("\"shape\": \"bars\""), std::string::npos) << run.out;
    EXPECT_TRUE(run.out.ends_with(c.tail)) << run.out;
  }
}

TEST(ModulesCommand, RecordSettingsAreAccepted) {
  ProgramRun run = run_tresslin({"modules", "--symbology", "20", "--whitespace", "5", "--border", "3", "--output-options",
                          "4", "--rotate", "-90", "--char-size", "12", "--text-align", "1", "--font", "DejaVu Sans",
                          "--prefix", "\xC2\xA7", "--suffix", "!", "--fg", "FF8000", "--bg", "00ff00", "--data", "A"});
  EXPECT_EQ(run.status, 0) << run.err;
  // rfind from position 0 returns 0 only when the output starts with these three lines.
  EXPECT_EQ(run.out.rfind("result: 0\nsymbology: 20\ntext: A\n", 0), 0u) << run.out;
}

// Argument errors exit with 2, leave standard output empty and write the message to standard
// error, unlike encoding errors, which exit with 1.
TEST(ModulesCommand, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"modules"}, "the data is missing"},
      {{"modules", "--data", "1", "--data-hex", "31"}, "either --data or --data-hex"},
      {{"modules", "--data"}, "--data needs a value TEXT"},
      {{"modules", "--colour", "1", "--data", "1"}, "unknown option '--colour'"},
      {{"modules", "1234"}, "unexpected argument '1234'"},
      {{"modules", "--symbology", "x", "--data", "1"}, "--symbology x: no symbology has this name"},
      {{"modules", "--border", "7b", "--data", "1"}, "'7b' is not a whole number"},
      {{"modules", "--symbology", "99999999999", "--data", "1"}, "'99999999999' is out of range"},
      {{"modules", "--data", "a\xFF"}, "not valid UTF-8 (byte 0xFF at offset 1)"},
      {{"modules", "--data", std::string(8001, '1')}, "--data: too long: 8001 bytes, at most 8000"},
      {{"modules", "--data-hex", "123"}, "an even number of hex digits"},
      {{"modules", "--data-hex", "zz"}, "'zz' is not a hex byte"},
      {{"modules", "--data-hex", std::string(16002, 'A')}, "--data-hex: too long: 8001 bytes, at most 8000"},
      {{"modules", "--prefix", std::string(8, '\xC3') + std::string(8, '\xA9'), "--data", "1"}, "not valid UTF-8"},
      {{"modules", "--prefix", "0123456789abcdef", "--data", "1"}, "--prefix: too long: 16 bytes"},
      {{"modules", "--font", std::string(32, 'f'), "--data", "1"}, "--font: too long: 32 bytes"},
      {{"modules", "--fg", "12345", "--data", "1"}, "--fg: '12345' is not a colour RRGGBB"},
      {{"modules", "--bg", "GG0000", "--data", "1"}, "--bg: 'GG0000' is not a colour RRGGBB"},
      {{}, "usage: tresslin COMMAND"},
      {{"nonsense"}, "unknown command 'nonsense'"},
  };
  // 16002 hex digits make 8001 bytes, one over the 8000-byte limit that plain --data shares.
  for (const Case& c : cases) {
    ProgramRun run = run_tresslin(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.out, "") << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST(ModulesCommand, Help) {
  ProgramRun run = run_tresslin({"modules", "--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* word : {"usage: tresslin modules", "--data-hex HEX", "--fg RRGGBB", "exit status"})
    EXPECT_NE(run.out.find(word), std::string::npos) << word;

  // Help for the top-level command succeeds and names the modules command.
  run = run_tresslin({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("modules"), std::string::npos);
}

}  // namespace
