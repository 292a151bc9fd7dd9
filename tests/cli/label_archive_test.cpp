/*
 * Tests LabelArchive, which writes label pictures into a zip or tar archive under a temporary name
 * and gives it its final name only when finish succeeds. Each test builds an archive through add
 * and finish, then reads it back with libarchive through read_archive and lists it with the unzip
 * or tar programs through run_program. ScratchFolder gives each test an empty folder, so
 * folder.entries() shows exactly which files the archive left behind. The last test forks a child
 * that writes labels, kills it with a signal and counts what stays on disk.
 */
#include "cli/print/label_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <regex>

#include "tests/cli/program_run.h"
#include "tests/support/scratch_folder.h"

namespace {

// Index 7 with "png" gives "labels/label-0007.png"; four digits keep the names of indices 0 to
// 9999 the same length, and 32 bytes hold any of them.
std::string label_name(int index, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "labels/label-%04d.%s", index, extension);
  return name;
}

// Bytes that stand for a label: a PNG signature and bytes that differ from
// label to label, or SVG text.
std::string label_bytes(int index, const char* extension) {
  if (std::string(extension) == "svg")
    return "<svg xmlns=\"http://www.w3.org/2000/svg\"><text>" + std::to_string(index) + "</text></svg>\n";
  // The eight-byte PNG signature is followed by 300 bytes, each (index * 7919 + i * 31) % 251 and
  // so below 251; index 1 starts its bytes with 138.
  std::string bytes = "\x89PNG\r\n\x1a\n";
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>((index * 7919 + i * 31) % 251);
  return bytes;
}

// Indices 0, 10, 20 and so on are SVG, so a thousand labels hold 100 SVG and 900 PNG entries.
const char* extension_of(int index) { return index % 10 == 0 ? "svg" : "png"; }

// Every entry of the archive and its bytes, read with libarchive; a name
// seen twice is reported as "<twice>".
std::map<std::string, std::string> read_archive(const std::string& path) {
  // libarchive reads UTF-8 names into the locale's characters: a UTF-8
  // locale for this thread keeps them whole.
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  // The thread's old locale is kept so it can be put back after the reader is freed.
  locale_t previous = uselocale(utf8);
  std::map<std::string, std::string> entries;
  archive* reader = archive_read_new();
  archive_read_support_format_all(reader);
  archive_entry* entry;
  // If the file cannot be opened the loop never runs and an empty map comes back, which the
  // callers' size checks catch.
  bool opened = archive_read_open_filename(reader, path.c_str(), 65536) == ARCHIVE_OK;
  while (opened && archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
    // The buffer is sized from the size the entry's header gives.
    std::string bytes(static_cast<std::size_t>(archive_entry_size(entry)), '\0');
    archive_read_data(reader, bytes.data(), bytes.size());
    const char* name = archive_entry_pathname(entry);
    auto [place, added] = entries.emplace(name != nullptr ? name : "<no name>", bytes);
    // A repeated name replaces the bytes with "<twice>", so a duplicate fails the byte comparison
    // even though the map holds one key for it.
    if (!added) place->second = "<twice>";
  }
  archive_read_free(reader);
  uselocale(previous);
  freelocale(utf8);
  return entries;
}

TEST(LabelArchive, AThousandLabelsAreListedOnceEachInZipAndTar) {
  for (const char* kind : {"zip", "tar"}) {
    SCOPED_TRACE(kind);
    ScratchFolder folder("tresslin-archive");
    std::string path = folder.file(std::string("batch.") + kind);
    {
      // The inner scope destroys the archive before the folder is checked again.
      LabelArchive archive(path);
      ASSERT_EQ(archive.error(), "");
      for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(archive.add(label_name(i, extension_of(i)), label_bytes(i, extension_of(i)))) << archive.error();
      EXPECT_EQ(archive.entries(), 1000);
      // While entries are being added, the folder holds only the temporary
      // ".batch.<kind>.partial-" file and no archive under its final name.
      EXPECT_EQ(folder.entries().size(), 1u) << "only the temporary file while writing";
      EXPECT_NE(folder.entries()[0].find(std::string(".batch.") + kind + ".partial-"), std::string::npos);
      ASSERT_TRUE(archive.finish()) << archive.error();
    }
    // After finish, the temporary file is gone and only the final name remains.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{std::string("batch.") + kind});
    std::map<std::string, std::string> entries = read_archive(path);
    // A thousand distinct keys show that no name was dropped or merged.
    ASSERT_EQ(entries.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
      ASSERT_EQ(entries[label_name(i, extension_of(i))], label_bytes(i, extension_of(i))) << i;

    // The archive as other programs read it.
    ProgramRun listing = std::string(kind) == "zip" ? run_program({"unzip", "-v", path}, folder.path())
                                                    : run_program({"tar", "-tvf", path}, folder.path());
    ASSERT_EQ(listing.status, 0) << listing.err;
    // The unzip listing has five lines besides one line per entry; the tar listing has just one
    // line per entry.
    EXPECT_EQ(std::count(listing.out.begin(), listing.out.end(), '\n'), std::string(kind) == "zip" ? 1005 : 1000);
    if (std::string(kind) == "zip") {
      // PNG entries are stored as they are; text is deflated.
      EXPECT_TRUE(std::regex_search(listing.out, std::regex(" Stored .* labels/label-0001\\.png\n")));
      EXPECT_TRUE(std::regex_search(listing.out, std::regex(" Defl:N .* labels/label-0010\\.svg\n")));
      // unzip -t tests every entry's data, so a status of 0 means every entry reads back intact.
      EXPECT_EQ(run_program({"unzip", "-tq", path}, folder.path()).status, 0);
    } else {
      // At least one tar entry is recorded as a regular file with mode rw-r--r--.
      EXPECT_NE(listing.out.find("-rw-r--r-- "), std::string::npos);
    }
  }
}

TEST(LabelArchive, NamesThatBreakARuleAreRefusedAndTheArchiveGoesOn) {
  struct Case {
    std::string name;
    const char* expected;
  };
  const Case cases[] = {
      {"a.png", "the archive already holds an entry named 'a.png'"},
      {"", "an entry needs a name: ''"},
      {"/etc/passwd", "an entry's name must be relative, not start with '/': '/etc/passwd'"},
      {"\\x.png", "an entry's name must be relative"},
      {"../x.png", "an entry's name must not climb out with '..': '../x.png'"},
      {"a/../../x.png", "must not climb out with '..'"},
      {"a\\..\\x.png", "must not climb out with '..'"},
      {"..", "must not climb out with '..'"},
      {std::string("a\0b", 3), "an entry's name holds a NUL character"},
      {"caf\xE9.png", "an entry's name must be UTF-8 text"},
      {"cut\xC3", "an entry's name must be UTF-8 text"},
  };
  for (const char* kind : {"zip", "tar"}) {
    SCOPED_TRACE(kind);
    ScratchFolder folder("tresslin-archive");
    std::string path = folder.file(std::string("names.") + kind);
    LabelArchive archive(path);
    // Adding "a.png" first makes the first case a duplicate name.
    ASSERT_TRUE(archive.add("a.png", "first"));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Each refusal leaves the archive open, which the adds after the loop rely on.
      EXPECT_FALSE(archive.add(c.name, "bytes"));
      EXPECT_NE(archive.error().find(c.expected), std::string::npos) << archive.error();
    }
    // Dots that do not climb, and names in UTF-8, are names like others.
    ASSERT_TRUE(archive.add("a/..b/c..", "second")) << archive.error();
    ASSERT_TRUE(archive.add("étiquette ünïcode.svg", "third")) << archive.error();
    ASSERT_TRUE(archive.finish()) << archive.error();
    std::map<std::string, std::string> entries = read_archive(path);
    // The map holds exactly these three entries, so no refused name wrote anything.
    EXPECT_EQ(entries, (std::map<std::string, std::string>{
                           {"a.png", "first"}, {"a/..b/c..", "second"}, {"étiquette ünïcode.svg", "third"}}));
    ProgramRun listing = std::string(kind) == "zip" ? run_program({"unzip", "-Z1", path}, folder.path())
                                                    : run_program({"tar", "-tf", path}, folder.path());
    // The leading newline needs this name to follow another line in the listing, and the trailing
    // one needs the line to end right after it.
    EXPECT_NE(listing.out.find("\nétiquette ünïcode.svg\n"), std::string::npos) << listing.out;
    // After finish, add fails and names the finished state in its error.
    EXPECT_FALSE(archive.add("b.png", "late"));
    EXPECT_NE(archive.error().find("is finished"), std::string::npos);
  }
}

TEST(LabelArchive, AnUnfinishedArchiveLeavesNothingAndKeepsTheOldOne) {
  ScratchFolder folder("tresslin-archive");
  std::string path = folder.file("kept.zip");
  std::ofstream(path) << "the archive of yesterday";
  {
    // The archive is destroyed without finish.
    LabelArchive archive(path);
    ASSERT_TRUE(archive.add("a.png", "new"));
  }
  // An archive that is never finished removes its temporary file and leaves the existing file
  // untouched.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"kept.zip"});
  EXPECT_EQ(file_contents(path), "the archive of yesterday");

  // The name's ending is checked when the archive is built, and the error is already set then.
  LabelArchive other(folder.file("labels.rar"));
  EXPECT_EQ(other.error(), "the archive's name " + folder.file("labels.rar") + " must end in .zip or .tar");
  EXPECT_FALSE(other.add("a.png", "x"));
  LabelArchive nowhere(folder.file("missing/labels.zip"));
  EXPECT_EQ(nowhere.error(),
            "the archive " + folder.file("missing/labels.zip") + " cannot be created: No such file or directory");
  // An archive that could not be created cannot be finished either, and it leaves no file behind.
  EXPECT_FALSE(nowhere.finish());
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"kept.zip"});
}

// A child writing labels until it is killed by signal, once 200 are written.
std::vector<std::string> files_left_by_child_killed_with(int signal) {
  ScratchFolder folder("tresslin-archive");
  int ready[2];
  if (pipe(ready) != 0) return {"<no pipe>"};
  // The child loops forever: it either dies of the signal or calls _exit(1) when an add fails, so
  // it never returns into the test.
  pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    LabelArchive archive(folder.file("killed.zip"));
    for (int i = 0;; ++i) {
      if (!archive.add(label_name(i, "png"), label_bytes(i, "png"))) _exit(1);
      // One byte on the pipe tells the parent that indices 0 to 200 are in the archive.
      if (i == 200) (void)!write(ready[1], "r", 1);
      // The child pauses 1 ms per label after that, so it is still writing when the signal
      // arrives.
      if (i > 200) usleep(1000);
    }
  }
  // The parent closes its write end so that read returns 0 rather than blocking if the child dies
  // before signalling.
  close(ready[1]);
  char byte;
  bool started = read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  kill(child, signal);
  int status = 0;
  waitpid(child, &status, 0);
  if (!started) return {"<the child did not start>"};
  // An exit through _exit(1) is not a death by the signal, so it is reported instead of the
  // folder's contents.
  if (!WIFSIGNALED(status) || WTERMSIG(status) != signal) return {"<the child did not die of the signal>"};
  return folder.entries();
}

TEST(LabelArchive, AKilledWriterLeavesNoArchive) {
  // SIGTERM, SIGINT and SIGHUP let the writer remove its temporary file.
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) EXPECT_EQ(files_left_by_child_killed_with(signal), std::vector<std::string>{}) << signal;
  // SIGKILL leaves the temporary file, under a name that says what it is.
  std::vector<std::string> left = files_left_by_child_killed_with(SIGKILL);
  ASSERT_EQ(left.size(), 1u);
  // The partial name is the archive's name with a leading dot, ".partial-" and six letters or
  // digits.
  EXPECT_TRUE(std::regex_match(left[0], std::regex("\\.killed\\.zip\\.partial-[A-Za-z0-9]{6}"))) << left[0];
}

}  // namespace
