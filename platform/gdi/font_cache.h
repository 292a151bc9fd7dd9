// Which font file fontconfig chose for a requested face, kept in a small
// file for later processes, so that drawing text does not load the whole
// font configuration in every process. The file lives at
// $XDG_CACHE_HOME/tresslin/fonts (else ~/.cache/tresslin/fonts) and records,
// besides the faces, the modification times of every font folder, every
// configuration file and every chosen font file (each once; a link through
// the file it names and the folder that holds it), and the environment that
// steers fontconfig. When any of these changed, or the file is absent,
// unreadable or malformed, it is not used: the caller asks fontconfig and
// stores the answers anew. The file is replaced whole through a rename, so a
// reader sees the old or the new file, never a mix.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

// The face requested by a logical font: family (lower case), weight, italic.
using FaceKey = std::tuple<std::string, int, bool>;

// What fontconfig answered: the file and face index, and the weight and
// slant (fontconfig's values) of the face found.
struct CachedFace {
  std::string file;
  int index = 0;
  int weight = 0;
  int slant = 0;

  bool operator==(const CachedFace&) const = default;
};

class FontCache {
 public:
  // The cache kept in the file at path; an empty path keeps nothing.
  explicit FontCache(std::string path);

  // $XDG_CACHE_HOME/tresslin/fonts when XDG_CACHE_HOME is an absolute
  // path, else $HOME/.cache/tresslin/fonts; empty when neither is known.
  static std::string default_path();

  // The face stored for key, when the file could be read whole and nothing
  // it records has changed since. The file is read and checked once.
  std::optional<CachedFace> find(const FaceKey& key);

  // Adds the face and writes the file anew with the faces still valid,
  // recording the times of watched (font folders and configuration files)
  // and of every face's file. False when it cannot be written (the cache is
  // then simply not kept).
  bool store(const FaceKey& key, const CachedFace& face, const std::vector<std::string>& watched);

 private:
  struct Entry {
    FaceKey key;
    CachedFace face;
  };
  void load();

  std::string path_;
  bool loaded_ = false;
  std::vector<Entry> entries_;
};
