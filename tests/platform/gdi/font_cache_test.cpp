// The font cache: faces found again by a later process, and every file that
// is absent, stale, corrupt or unwritable falling back to "not cached"
// without harm; the file replaced whole.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/gdi/font_cache.h"
#include "tests/platform/gdi/canvas.h"
#include "tests/support/scratch_folder.h"

namespace {

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Moves a path's modification time, as an installation would.
void touch(const std::string& path, long seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

class FontCacheTest : public ::testing::Test {
 public:
  FontCacheTest() {
    ::mkdir(fonts.c_str(), 0700);
    write(font_file, "a face");
    write(config_file, "<fontconfig/>");
    write(other_config_file, "<fontconfig/>");
    ::mkdir(config_links.c_str(), 0700);
    link_config(config_file);
  }

  // conf.d/10-link.conf names the file, as fontconfig's configuration links do.
  void link_config(const std::string& file) const {
    ::unlink(config_link.c_str());
    ASSERT_EQ(::symlink(file.c_str(), config_link.c_str()), 0);
  }

  // A cache of the file, holding one face, as a process leaves it.
  void store_one() {
    FontCache cache(path);
    ASSERT_TRUE(cache.store(key, face, {fonts, config_link, missing}));
  }

  std::optional<CachedFace> found_by_a_new_process() { return FontCache(path).find(key); }

  ScratchFolder folder{"tresslin-font-cache"};
  const std::string path = folder.file("cache/tresslin/fonts");
  const std::string fonts = folder.file("fonts");
  const std::string font_file = folder.file("fonts/face.ttf");
  const std::string config_file = folder.file("fonts.conf");
  const std::string other_config_file = folder.file("other.conf");
  const std::string config_links = folder.file("conf.d");
  const std::string config_link = folder.file("conf.d/10-link.conf");
  const std::string missing = folder.file("not-yet");
  const FaceKey key{"arial", 400, false};
  const CachedFace face{font_file, 0, 80, 0};
};

TEST_F(FontCacheTest, AStoredFaceIsFoundByALaterProcess) {
  EXPECT_FALSE(found_by_a_new_process()) << "no file yet";
  store_one();
  EXPECT_EQ(found_by_a_new_process(), face);
  EXPECT_FALSE(FontCache(path).find({"arial", 700, false}));
  EXPECT_FALSE(FontCache(path).find({"arial", 400, true}));
  // A second face joins the first.
  FontCache cache(path);
  const CachedFace bold{font_file, 1, 200, 0};
  ASSERT_TRUE(cache.store({"arial", 700, false}, bold, {fonts}));
  EXPECT_EQ(FontCache(path).find({"arial", 700, false}), bold);
  EXPECT_EQ(found_by_a_new_process(), face);
  // The file the two faces share is stamped once.
  const std::string text = contents(path);
  const std::string stamp_end = "\t" + font_file + "\n";
  EXPECT_EQ(text.find(stamp_end), text.rfind(stamp_end));
}

TEST_F(FontCacheTest, AnyChangeOfFontsConfigurationOrEnvironmentMakesTheFileStale) {
  struct Change {
    const char* name;
    void (*apply)(const FontCacheTest&);
  };
  const Change changes[] = {
      {"a font folder changed", [](const FontCacheTest& t) { touch(t.fonts, 1000); }},
      {"a linked configuration file changed", [](const FontCacheTest& t) { touch(t.config_file, 1000); }},
      {"a configuration link names another file", [](const FontCacheTest& t) { t.link_config(t.other_config_file); }},
      {"the font file rewritten", [](const FontCacheTest& t) { write(t.font_file, "another face"); }},
      {"the font file removed", [](const FontCacheTest& t) { ::unlink(t.font_file.c_str()); }},
      {"a missing folder appeared", [](const FontCacheTest& t) { ::mkdir(t.missing.c_str(), 0700); }},
      {"fontconfig steered elsewhere", [](const FontCacheTest&) { ::setenv("FONTCONFIG_FILE", "/elsewhere", 1); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    write(font_file, "a face");
    ::rmdir(missing.c_str());
    ::unsetenv("FONTCONFIG_FILE");
    link_config(config_file);
    // Both configuration files alike: a link moved from one to the other is
    // seen through the folder that holds it.
    touch(config_file, 500);
    touch(other_config_file, 500);
    store_one();
    ASSERT_EQ(found_by_a_new_process(), face);
    change.apply(*this);
    EXPECT_FALSE(found_by_a_new_process());
  }
  ::unsetenv("FONTCONFIG_FILE");
}

TEST_F(FontCacheTest, CorruptFilesAreNotUsedAndAreReplaced) {
  store_one();
  const std::string good = contents(path);
  const std::string no_end = good.substr(0, good.rfind("end"));
  const std::string face_line = good.substr(good.find("face\t"));
  const std::string before_faces = good.substr(0, good.find("face\t"));
  const struct {
    const char* name;
    std::string text;
  } files[] = {
      {"empty", ""},
      {"another header", "tresslin font cache 2\n" + good.substr(good.find('\n') + 1)},
      {"cut short", no_end},
      {"cut in a line", good.substr(0, good.size() / 2)},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18)},
      {"a face of too few fields", before_faces + "face\tarial\t400\n" + "end\n"},
      {"a face with a bad number", before_faces + "face\tarial\t4x0\t0\t" + font_file + "\t0\t80\t0\nend\n"},
      {"a number past any int", before_faces + "face\tarial\t99999999999999999999\t0\t" + font_file + "\t0\t80\t0\nend\n"},
      {"a stamp of junk", good.substr(0, good.find("stamp")) + "stamp\tx\ty\tz\t/\n" + face_line},
      {"an unknown line", before_faces + "glyph\t1\n" + face_line},
      {"larger than any cache", std::string(2 << 20, 'x')},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    write(path, file.text);
    EXPECT_FALSE(found_by_a_new_process());
    FontCache cache(path);
    EXPECT_FALSE(cache.find(key));
    ASSERT_TRUE(cache.store(key, face, {fonts}));
    EXPECT_EQ(found_by_a_new_process(), face);
  }
}

TEST_F(FontCacheTest, AWriteReplacesTheFileWholeOrNotAtAll) {
  store_one();
  const std::string old_text = contents(path);
  const int reader = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  FontCache cache(path);
  ASSERT_TRUE(cache.store({"courier new", 400, false}, face, {fonts}));
  // A reader of the old file still reads all of it; the name now holds the
  // new file, and nothing else is left in the folder.
  std::string seen(old_text.size() + 16, '\0');
  seen.resize(static_cast<std::size_t>(::read(reader, seen.data(), seen.size())));
  ::close(reader);
  EXPECT_EQ(seen, old_text);
  EXPECT_NE(contents(path), old_text);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.file("cache/tresslin")))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"fonts"});

  // Names that cannot be written, or fields that cannot be one line.
  EXPECT_FALSE(FontCache("/dev/null/tresslin/fonts").store(key, face, {}));
  EXPECT_FALSE(FontCache("").store(key, face, {}));
  EXPECT_FALSE(FontCache(path).store({"tab\tname", 400, false}, face, {}));
  EXPECT_FALSE(FontCache(path).store(key, {"line\nbreak", 0, 80, 0}, {}));
  EXPECT_FALSE(FontCache("").find(key));
}

TEST(FontCachePath, FollowsXdgCacheHomeElseHome) {
  const char* saved_cache = std::getenv("XDG_CACHE_HOME");
  const std::string cache_home = saved_cache ? saved_cache : "";
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/";
  ::setenv("XDG_CACHE_HOME", "/somewhere/cache", 1);
  EXPECT_EQ(FontCache::default_path(), "/somewhere/cache/tresslin/fonts");
  ::setenv("XDG_CACHE_HOME", "relative", 1);  // not absolute: ignored
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(FontCache::default_path(), "/home/someone/.cache/tresslin/fonts");
  ::setenv("HOME", home.c_str(), 1);
  if (saved_cache) {
    ::setenv("XDG_CACHE_HOME", cache_home.c_str(), 1);
  } else {
    ::unsetenv("XDG_CACHE_HOME");
  }
}

// Each run is a fresh process (the test program started again) that draws a
// line of text and leaves a checksum of its pixels in the cache folder.
bool fontconfig_loaded() { return dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_NOLOAD) != nullptr; }

void draw_text_in_a_fresh_process(const std::string& checksum_file, bool expect_fontconfig) {
  Canvas canvas(120, 40);
  LOGFONTA attributes{};
  attributes.lfHeight = -20;
  std::strcpy(attributes.lfFaceName, "arial");
  HFONT font = CreateFontIndirectA(&attributes);
  HFONT previous = SelectObject(canvas.context(), font);
  RECT rect{0, 0, 120, 40};
  DrawTextA(canvas.context(), "Tresslin", -1, &rect, DT_SINGLELINE);
  SelectObject(canvas.context(), previous);
  DeleteObject(font);
  unsigned long checksum = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) checksum = checksum * 31 + GetPixel(canvas.context(), x, y);
  write(checksum_file, std::to_string(checksum));
  std::exit(fontconfig_loaded() == expect_fontconfig ? 0 : 1);
}

TEST(FontCacheProcesses, TheSecondProcessDrawsTheSameTextWithoutFontconfig) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The runs start this test again: they find the folder and the cache
  // home through the environment the first start set.
  constexpr char FOLDER_VARIABLE[] = "TRESSLIN_FONT_PROCESSES_FOLDER";
  std::optional<ScratchFolder> own;
  const char* saved = std::getenv("XDG_CACHE_HOME");
  const std::string saved_value = saved ? saved : "";
  if (std::getenv(FOLDER_VARIABLE) == nullptr) {
    own.emplace("tresslin-font-processes");
    ::setenv(FOLDER_VARIABLE, own->path().c_str(), 1);
    ::setenv("XDG_CACHE_HOME", own->path().c_str(), 1);
  }
  const std::string folder = std::getenv(FOLDER_VARIABLE);
  const std::string first = folder + "/first";
  const std::string second = folder + "/second";
  EXPECT_EXIT(draw_text_in_a_fresh_process(first, true), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(draw_text_in_a_fresh_process(second, false), ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(contents(first).empty());
  EXPECT_EQ(contents(first), contents(second));
  // A cache that no longer holds sends the next process to fontconfig again.
  write(folder + "/tresslin/fonts", "tresslin font cache 1\n");
  EXPECT_EXIT(draw_text_in_a_fresh_process(second, true), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(contents(first), contents(second));
  ::unsetenv(FOLDER_VARIABLE);
  if (saved) {
    ::setenv("XDG_CACHE_HOME", saved_value.c_str(), 1);
  } else {
    ::unsetenv("XDG_CACHE_HOME");
  }
}

}  // namespace
