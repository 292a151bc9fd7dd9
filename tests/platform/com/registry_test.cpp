/*
 * Exercises the platform's HKEY_CLASSES_ROOT registry, which keeps its keys in a text file: the
 * Reg* calls, the file's format and parser, where the file is found, transactions, and the
 * registration scripts that fill it. Most tests use the TemporaryRegistry fixture, whose path_,
 * folder_ and file_text() give each test its registry file. The helpers set_text and key_exists
 * use the public calls only, so each check reads back what another call wrote. Several tests fork
 * processes to check that writes from different processes are neither lost nor half applied and
 * that reads notice changes made by others.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "platform/com/registrar.h"
#include "platform/com/registry.h"
#include "platform/com/registry_tree.h"
#include "tests/platform/com/temporary_registry.h"

namespace {

using Registry = TemporaryRegistry;

// Creates the key along with any missing parents and writes text as its REG_SZ value, counting the
// terminating NUL, so "b" is stored as 2 bytes. The first failing status is returned.
LONG set_text(const char* subkey, const char* name, const std::string& text) {
  HKEY key;
  LONG status = RegCreateKeyEx(HKEY_CLASSES_ROOT, subkey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return status;
  status = RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
  return status;
}

bool key_exists(const char* subkey) {
  HKEY key;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

TEST_F(Registry, KeysAndValuesRoundTripThroughAReadableFile) {
  HKEY key;
  DWORD disposition = 0;
  // None of the three levels exists yet, so the leaf is reported as REG_CREATED_NEW_KEY.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, "CLSID\\{ABC}\\InprocServer32", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                           &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  // Spaces, quotes and backslashes, to check escaping in the file.
  const char path[] = "/opt/lib \"x\"\\libtresslin.so";
  // A null name sets the default value, written as @ in the file; sizeof path counts the NUL.
  ASSERT_EQ(RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path), ERROR_SUCCESS);
  // 10 bytes are the nine letters of Apartment and the NUL.
  ASSERT_EQ(RegSetValueEx(key, "ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>("Apartment"), 10),
            ERROR_SUCCESS);
  DWORD number = 0x1234;
  ASSERT_EQ(RegSetValueEx(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
  RegCloseKey(key);

  // Each ancestor gets its own section even without values, and the values come out sorted by name
  // after @, not in the order written.
  EXPECT_EQ(file_text(),
            "; Tresslin registry (HKEY_CLASSES_ROOT). Written whole on every change.\n\n"
            "[HKEY_CLASSES_ROOT]\n\n"
            "[HKEY_CLASSES_ROOT\\CLSID]\n\n"
            "[HKEY_CLASSES_ROOT\\CLSID\\{ABC}]\n\n"
            "[HKEY_CLASSES_ROOT\\CLSID\\{ABC}\\InprocServer32]\n"
            "@=\"/opt/lib \\\"x\\\"\\\\libtresslin.so\"\n"
            "\"Count\"=dword:00001234\n"
            "\"ThreadingModel\"=\"Apartment\"\n\n");

  // Lookup ignores case in each path segment.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "clsid\\{abc}\\INPROCSERVER32", 0, KEY_READ, &key), ERROR_SUCCESS);
  char text[64];
  DWORD size = 4;
  DWORD type = 0;
  // The empty name reads the default value. A 4-byte buffer is too small, so the call fails with
  // ERROR_MORE_DATA and sets size to the bytes needed, NUL included.
  EXPECT_EQ(RegQueryValueEx(key, "", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof path);
  size = sizeof text;
  ASSERT_EQ(RegQueryValueEx(key, "", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_STREQ(text, path);
  DWORD read_number = 0;
  size = 4;
  // Value names ignore case too: count finds Count.
  ASSERT_EQ(RegQueryValueEx(key, "count", nullptr, &type, reinterpret_cast<BYTE*>(&read_number), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(read_number, 0x1234u);
  EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  EXPECT_EQ(registry_string(HKEY_CLASSES_ROOT, "CLSID\\{ABC}\\InprocServer32", "ThreadingModel"), "Apartment");
}

TEST_F(Registry, NamesKeepTheirCaseAndEnumerateInOrder) {
  ASSERT_EQ(set_text("Beta", nullptr, "b"), ERROR_SUCCESS);
  ASSERT_EQ(set_text("alpha", nullptr, "a"), ERROR_SUCCESS);
  // ALPHA opens the key made as alpha, which keeps its first spelling.
  ASSERT_EQ(set_text("ALPHA", "v", "same key"), ERROR_SUCCESS);
  char name[16];
  std::vector<std::string> names;
  // Enumerates by index until ERROR_NO_MORE_ITEMS; size goes in as the buffer size and comes back
  // as the name's length.
  for (DWORD i = 0;; ++i) {
    DWORD size = sizeof name;
    LONG status = RegEnumKeyEx(HKEY_CLASSES_ROOT, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(status, ERROR_SUCCESS);
    names.emplace_back(name, size);
  }
  // The order ignores case, so alpha comes before Beta even though B sorts before a in plain byte
  // order.
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Beta"}));
  EXPECT_EQ(registry_string(HKEY_CLASSES_ROOT, "Alpha", "V"), "same key");
}

TEST_F(Registry, DeletionRules) {
  ASSERT_EQ(set_text("Root\\Child\\Leaf", nullptr, "x"), ERROR_SUCCESS);
  ASSERT_EQ(set_text("Root", "value", "y"), ERROR_SUCCESS);
  // A key that still has subkeys cannot be deleted on its own.
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "Root\\Child"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "Root\\Child\\Leaf"), ERROR_SUCCESS);
  EXPECT_FALSE(key_exists("Root\\Child\\Leaf"));
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "Root\\Nothing"), ERROR_FILE_NOT_FOUND);

  HKEY root;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "Root", 0, KEY_ALL_ACCESS, &root), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(root, "value"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(root, "value"), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(set_text("Root\\A\\B", nullptr, "deep"), ERROR_SUCCESS);
  // With a null subkey, RegDeleteTree removes everything below root but keeps Root itself.
  EXPECT_EQ(RegDeleteTree(root, nullptr), ERROR_SUCCESS);
  EXPECT_TRUE(key_exists("Root"));
  EXPECT_FALSE(key_exists("Root\\A"));
  EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, "Root"), ERROR_SUCCESS);
  // The handle still open on Root now names a deleted key, so writes through it fail.
  EXPECT_EQ(RegSetValueEx(root, "late", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1), ERROR_KEY_DELETED);
  RegCloseKey(root);
  // Closing the same handle a second time is refused.
  EXPECT_EQ(RegCloseKey(root), ERROR_INVALID_HANDLE);
  // The path holds two backslashes in a row, an empty segment, which is rejected.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "a\\\\b", 0, KEY_READ, &root), ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, LivesWhereTheEnvironmentSays) {
  // With TRESSLIN_REGISTRY set the file is path_; without it, XDG_CONFIG_HOME/tresslin/registry;
  // without that, HOME/.config/tresslin/registry.
  EXPECT_EQ(registry_file_path(), path_);
  unsetenv("TRESSLIN_REGISTRY");
  setenv("XDG_CONFIG_HOME", folder_.file("xdg").c_str(), 1);
  EXPECT_EQ(registry_file_path(), folder_.file("xdg/tresslin/registry"));
  // Writing creates the missing folders below the XDG folder.
  ASSERT_EQ(set_text("Made", nullptr, "in a new folder"), ERROR_SUCCESS);
  EXPECT_TRUE(std::filesystem::exists(folder_.file("xdg/tresslin/registry")));
  unsetenv("XDG_CONFIG_HOME");
  std::string home = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(registry_file_path(), "/home/someone/.config/tresslin/registry");
  // HOME is restored for later tests, with an unset HOME coming back empty.
  setenv("HOME", home.c_str(), 1);
}

TEST_F(Registry, ATransactionLandsWholeOrNotAtAll) {
  ASSERT_EQ(set_text("Kept", nullptr, "before"), ERROR_SUCCESS);
  std::string before = file_text();
  // The lambda's status decides: a failure discards every change made inside, and the file stays
  // byte for byte as before.
  LONG status = registry_transaction([] {
    set_text("Kept", nullptr, "changed");
    set_text("New", nullptr, "new");
    return ERROR_CANTWRITE;
  });
  EXPECT_EQ(status, ERROR_CANTWRITE);
  EXPECT_EQ(file_text(), before);
  // On success both writes land together.
  EXPECT_EQ(registry_transaction([] {
              set_text("Kept", nullptr, "changed");
              return set_text("New", nullptr, "new");
            }),
            ERROR_SUCCESS);
  EXPECT_EQ(registry_string(HKEY_CLASSES_ROOT, "Kept", nullptr), "changed");
  EXPECT_EQ(registry_string(HKEY_CLASSES_ROOT, "New", nullptr), "new");
}

TEST_F(Registry, AMalformedFileIsReportedAndNeverOverwritten) {
  { std::ofstream(path_) << "[HKEY_CLASSES_ROOT\\X]\nnot a value line\n"; }
  std::string before = file_text();
  HKEY key;
  // A file that does not parse makes reads and writes fail with ERROR_BADDB, and the failed write
  // leaves the file as it was.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "X", 0, KEY_READ, &key), ERROR_BADDB);
  EXPECT_EQ(set_text("Y", nullptr, "y"), ERROR_BADDB);
  EXPECT_EQ(file_text(), before);
  RegistryKey root;
  std::string error;
  EXPECT_FALSE(parse_registry(before, root, error));
  EXPECT_EQ(error, "line 2: malformed value name");
}

TEST(RegistryText, AwkwardNamesAndValuesRoundTrip) {
  RegistryKey root;
  bool created;
  // Segments are passed separately, so ], % and a newline are plain name text here.
  RegistryKey* key = root.find_or_create({"odd]name%\n", "next"}, created);
  // The explicit length 12 keeps the NUL inside the data.
  key->values["tab\tquote\"back\\"] = {REG_SZ, std::string("zero\0byte\x7F\n", 12)};
  key->values["bin"] = {REG_BINARY, "\x01\xFF"};
  key->values["empty"] = {REG_BINARY, ""};
  std::string text = format_registry(root);
  RegistryKey reread;
  std::string error;
  ASSERT_TRUE(parse_registry(text, reread, error)) << error << "\n" << text;
  // Formatting the reread tree gives the same text again, so the escaping undoes itself exactly.
  EXPECT_EQ(format_registry(reread), text);
  RegistryKey* found = reread.find({"odd]name%\n", "next"});
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->values["tab\tquote\"back\\"].data, std::string("zero\0byte\x7F\n", 12));
  EXPECT_EQ(found->values["bin"].type, REG_BINARY);
}

TEST_F(Registry, ConcurrentWritersLoseNothing) {
  // Four processes each write 15 keys under their own Writer key, and all 60 must exist
  // afterwards.
  constexpr int WRITERS = 4;
  constexpr int KEYS_EACH = 15;
  std::vector<pid_t> children;
  for (int w = 0; w < WRITERS; ++w) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int k = 0; k < KEYS_EACH; ++k) {
        std::string name = "Writer" + std::to_string(w) + "\\Key" + std::to_string(k);
        // Children leave through _exit so that no test-framework teardown runs in them; a failed
        // write shows as status 1.
        if (set_text(name.c_str(), nullptr, "v") != ERROR_SUCCESS) _exit(1);
      }
      _exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int w = 0; w < WRITERS; ++w)
    for (int k = 0; k < KEYS_EACH; ++k) {
      std::string name = "Writer" + std::to_string(w) + "\\Key" + std::to_string(k);
      EXPECT_TRUE(key_exists(name.c_str())) << name;
    }
}

// Dates the registry file back, so that its parse may be kept.
void date_back(const std::string& path, time_t seconds) {
  // Sets both the access and the modification time to the given second.
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(Registry, ReadsSeeEveryChangeOfTheFileByAnyone) {
  ASSERT_EQ(set_text("Label", nullptr, "one"), ERROR_SUCCESS);
  // Dated far back, the file is read twice, and both reads must give one.
  date_back(path_, 1000);
  EXPECT_EQ(registry_string(HKEY_CLASSES_ROOT, "Label", nullptr), "one");
  EXPECT_EQ(registry_string(HKEY_CLASSES_ROOT, "Label", nullptr), "one");
  // Another process replaces the file with a value of the same length.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // two is as long as one, so the file's size does not change.
  if (child == 0) _exit(set_text("Label", nullptr, "two") == ERROR_SUCCESS ? 0 : 1);
  int status;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(registry_string(HKEY_CLASSES_ROOT, "Label", nullptr), "two");
  date_back(path_, 2000);
  EXPECT_EQ(registry_string(HKEY_CLASSES_ROOT, "Label", nullptr), "two");
  // An editor rewrites the same file in place, to the same size, just now
  // and later on.
  std::string text = file_text();
  // six and then ten keep the length again. The first rewrite carries the current time, the second
  // is dated to 3000, and each must still be read.
  text.replace(text.find("\"two\""), 5, "\"six\"");
  std::ofstream(path_, std::ios::trunc) << text;
  EXPECT_EQ(registry_string(HKEY_CLASSES_ROOT, "Label", nullptr), "six");
  text.replace(text.find("\"six\""), 5, "\"ten\"");
  std::ofstream(path_, std::ios::trunc) << text;
  date_back(path_, 3000);
  EXPECT_EQ(registry_string(HKEY_CLASSES_ROOT, "Label", nullptr), "ten");
}

TEST_F(Registry, AWriterKilledInsideItsTransactionLeavesTheRegistryAsItWas) {
  ASSERT_EQ(set_text("Before", nullptr, "kept"), ERROR_SUCCESS);
  std::string before = file_text();
  int ready[2];
  // The pipe tells the parent that the child has written inside its transaction, so the kill lands
  // mid-transaction.
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    registry_transaction([&] {
      set_text("Half", nullptr, "never lands");
      if (write(ready[1], "x", 1) != 1) _exit(1);
      // pause blocks until a signal comes, so the transaction never returns.
      pause();
      return ERROR_SUCCESS;
    });
    _exit(0);
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(file_text(), before);
  // The lock died with its holder.
  EXPECT_EQ(set_text("After", nullptr, "written"), ERROR_SUCCESS);
  EXPECT_FALSE(key_exists("Half"));
  EXPECT_TRUE(key_exists("Before"));
}

// s gives text and d a DWORD, val sets a named value, %MODULE% is replaced from the table passed
// in, and %% gives a single %. ForceRemove deletes an existing key before writing it, and NoRemove
// keeps the key when unregistering.
constexpr const char* SCRIPT = R"(
HKCR
{
  Sample.Thing.1 = s 'Thing Class'
  {
    CLSID = s '{11111111-2222-3333-4444-555555555555}'
  }
  Sample.Thing = s 'Thing Class'
  {
    CLSID = s '{11111111-2222-3333-4444-555555555555}'
    CurVer = s 'Sample.Thing.1'
  }
  NoRemove CLSID
  {
    ForceRemove {11111111-2222-3333-4444-555555555555} = s 'Thing Class'
    {
      ForceRemove 'Programmable'
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
        val Percent = s '100%%'
        val Count = d '7'
      }
    }
  }
}
)";

TEST_F(Registry, ScriptsRegisterAndUnregister) {
  ASSERT_EQ(set_text("CLSID\\{11111111-2222-3333-4444-555555555555}\\Stale", nullptr, "old"), ERROR_SUCCESS);
  ASSERT_EQ(set_text("CLSID\\{99999999-2222-3333-4444-555555555555}", nullptr, "another class"), ERROR_SUCCESS);
  std::string error;
  // true registers, and the table maps MODULE to the server path.
  ASSERT_EQ(run_registry_script(SCRIPT, true, {{"MODULE", "/lib/thing.so"}}, &error), S_OK) << error;
  EXPECT_EQ(registry_string(HKEY_CLASSES_ROOT, "Sample.Thing", nullptr), "Thing Class");
  EXPECT_EQ(registry_string(HKEY_CLASSES_ROOT, "Sample.Thing\\CurVer", nullptr), "Sample.Thing.1");
  const char* server = "CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32";
  EXPECT_EQ(registry_string(HKEY_CLASSES_ROOT, server, nullptr), "/lib/thing.so");
  EXPECT_EQ(registry_string(HKEY_CLASSES_ROOT, server, "ThreadingModel"), "Apartment");
  EXPECT_EQ(registry_string(HKEY_CLASSES_ROOT, server, "Percent"), "100%");
  EXPECT_TRUE(key_exists("CLSID\\{11111111-2222-3333-4444-555555555555}\\Programmable"));
  EXPECT_FALSE(key_exists("CLSID\\{11111111-2222-3333-4444-555555555555}\\Stale")) << "ForceRemove clears it first";

  ASSERT_EQ(run_registry_script(SCRIPT, false, {{"MODULE", "/lib/thing.so"}}), S_OK);
  EXPECT_FALSE(key_exists("Sample.Thing"));
  EXPECT_FALSE(key_exists("Sample.Thing.1"));
  EXPECT_FALSE(key_exists("CLSID\\{11111111-2222-3333-4444-555555555555}"));
  EXPECT_TRUE(key_exists("CLSID")) << "NoRemove";
  // Only keys the script names are removed, so the other class under CLSID stays.
  EXPECT_TRUE(key_exists("CLSID\\{99999999-2222-3333-4444-555555555555}"));
  EXPECT_EQ(run_registry_script(SCRIPT, false, {{"MODULE", "/lib/thing.so"}}), S_OK) << "twice is harmless";
}

TEST_F(Registry, UnregistrationKeepsKeysOthersStillUse) {
  ASSERT_EQ(run_registry_script(SCRIPT, true, {{"MODULE", "/lib/thing.so"}}), S_OK);
  // A subkey the script does not name.
  ASSERT_EQ(set_text("Sample.Thing\\Extra", nullptr, "someone else's"), ERROR_SUCCESS);
  ASSERT_EQ(run_registry_script(SCRIPT, false, {{"MODULE", "/lib/thing.so"}}), S_OK);
  // Sample.Thing survives because Extra is still under it, but the script's CLSID subkey and
  // default value are gone.
  EXPECT_TRUE(key_exists("Sample.Thing\\Extra"));
  EXPECT_FALSE(key_exists("Sample.Thing\\CLSID"));
  EXPECT_EQ(registry_string(HKEY_CLASSES_ROOT, "Sample.Thing", nullptr), std::nullopt);
}

TEST_F(Registry, MalformedScriptsChangeNothing) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"HKLM { }", "line 1: only HKCR is served"},
      {"HKCR {\n  Key = s 'unterminated\n}", "line 2: unterminated quoted text"},
      {"HKCR {\n  Key = s '%UNKNOWN%'\n}", "line 2: unknown replacement in '%UNKNOWN%'"},
      {"HKCR {\n  Key = x 'v'\n}", "line 2: expected s or d"},
      {"HKCR {\n  Key = d 'seven'\n}", "line 2: malformed number"},
      {"HKCR {\n  Key {\n}", "line 3: unexpected end of the script"},
  };
  for (const Case& c : cases) {
    std::string error;
    // Each malformed script fails with DISP_E_EXCEPTION and reports its first problem with the
    // line number.
    EXPECT_EQ(run_registry_script(c.script, true, {}, &error), DISP_E_EXCEPTION) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
  // No case wrote anything, so the registry file was never created.
  EXPECT_FALSE(std::filesystem::exists(path_));
}

}  // namespace
