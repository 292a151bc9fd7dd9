/*
 * Builds and reads version-information blocks. A block is a tree of nodes, each a header of three
 * words (length, value length, type), a UTF-16 key and a value, aligned on 4 bytes, with its
 * children after it. build_version_resource writes the root with the fixed file info, then a
 * StringFileInfo table keyed by language and code page that holds the description's strings, then
 * a VarFileInfo translation. Each node is opened by begin_node and, after its children are
 * written, closed by end_node, which patches its length in, so nodes must close innermost first.
 * VerQueryValue walks the same layout by backslash-separated keys and checks each length against
 * its parent's bounds.
 */
#include "platform/kernel/version_info.h"

#include <cstdio>
#include <string_view>

namespace {

// The header's type word: 0 for a binary value, 1 for a text value.
constexpr WORD BINARY_VALUE = 0;
constexpr WORD TEXT_VALUE = 1;

void pad(std::vector<BYTE>& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

// Words are written little-endian.
void put_word(std::vector<BYTE>& out, WORD value) {
  out.push_back(static_cast<BYTE>(value & 0xFF));
  out.push_back(static_cast<BYTE>(value >> 8));
}

// Each character is widened to one UTF-16 unit with a zero high byte, and a terminating 0 follows.
void put_text(std::vector<BYTE>& out, std::string_view ascii) {
  for (char c : ascii) put_word(out, static_cast<BYTE>(c));
  put_word(out, 0);
}

// Starts a node of the block tree on a 32-bit boundary: a header of three
// words (its length, patched by end_node), its UTF-16 key, and padding to
// where its value begins. Its value and children follow. Returns where it
// starts.
std::size_t begin_node(std::vector<BYTE>& out, std::string_view key, WORD value_length, WORD type) {
  // Padding before the header aligns the node's start, and padding after the key aligns where its
  // value begins.
  pad(out);
  const std::size_t start = out.size();
  put_word(out, 0);
  put_word(out, value_length);
  put_word(out, type);
  put_text(out, key);
  pad(out);
  return start;
}

// The node begun at start ends here.
void end_node(std::vector<BYTE>& out, std::size_t start) {
  const auto length = static_cast<WORD>(out.size() - start);
  out[start] = static_cast<BYTE>(length & 0xFF);
  out[start + 1] = static_cast<BYTE>(length >> 8);
}

// At least the block's size, so that it is built in one allocation: the
// fixed nodes take under 256 bytes, a string's node its two texts in UTF-16,
// its header and padding.
std::size_t size_bound(const VersionDescription& d) {
  // Used only to reserve space, so a low estimate would cost a reallocation and nothing more.
  std::size_t bytes = 256 + sizeof(VS_FIXEDFILEINFO);
  for (const auto& [name, value] : d.strings) bytes += 2 * (name.size() + value.size()) + 16;
  return bytes;
}

WORD read_word(const BYTE* at) { return static_cast<WORD>(at[0] | at[1] << 8); }

// Rounds up to a multiple of 4; for example, 37 gives 40 and 40 stays 40.
std::size_t aligned(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

char folded(WORD c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); }

// The bytes of the UTF-16 key at key, its terminator included; 0 when the
// terminator is not within room.
std::size_t key_size(const BYTE* key, std::size_t room) {
  // Both bytes of each character must lie within room, hence 2 * i + 1 < room.
  for (std::size_t i = 0; 2 * i + 1 < room; ++i)
    if (read_word(key + 2 * i) == 0) return 2 * (i + 1);
  return 0;
}

bool key_is(const BYTE* key, std::size_t bytes, std::string_view name) {
  // The byte lengths, terminator included, must agree first. A non-ASCII character never matches,
  // and letters compare without regard to case.
  if (bytes != 2 * (name.size() + 1)) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    WORD c = read_word(key + 2 * i);
    if (c > 0x7F || folded(c) != folded(static_cast<BYTE>(name[i]))) return false;
  }
  return true;
}

}  // namespace

std::vector<BYTE> build_version_resource(const VersionDescription& d) {
  VS_FIXEDFILEINFO fixed{};
  fixed.dwSignature = VS_FFI_SIGNATURE;
  fixed.dwStrucVersion = 0x00010000;
  // For example, version {1, 2, 3, 4} gives MS 0x00010002 and LS 0x00030004, the same for file and
  // product.
  fixed.dwFileVersionMS = fixed.dwProductVersionMS = DWORD{d.version[0]} << 16 | d.version[1];
  fixed.dwFileVersionLS = fixed.dwProductVersionLS = DWORD{d.version[2]} << 16 | d.version[3];
  fixed.dwFileFlagsMask = 0x3F;
  fixed.dwFileOS = 0x00040004;
  fixed.dwFileType = VFT_DLL;
  std::vector<BYTE> out;
  out.reserve(size_bound(d));
  const std::size_t root = begin_node(out, "VS_VERSION_INFO", sizeof fixed, BINARY_VALUE);
  const auto* fixed_bytes = reinterpret_cast<const BYTE*>(&fixed);
  out.insert(out.end(), fixed_bytes, fixed_bytes + sizeof fixed);

  const std::size_t string_info = begin_node(out, "StringFileInfo", 0, TEXT_VALUE);
  char table_key[9];
  // The language and code page, four hex digits each. For example, 0x0409 and 0x04B0 give
  // "040904B0".
  std::snprintf(table_key, sizeof table_key, "%04X%04X", d.language, d.code_page);
  const std::size_t table = begin_node(out, table_key, 0, TEXT_VALUE);
  for (const auto& [name, value] : d.strings) {
    // A text node's value length counts UTF-16 characters, terminator included, not bytes.
    const std::size_t string = begin_node(out, name, static_cast<WORD>(value.size() + 1), TEXT_VALUE);
    put_text(out, value);
    end_node(out, string);
  }
  end_node(out, table);
  end_node(out, string_info);

  const std::size_t var_info = begin_node(out, "VarFileInfo", 0, TEXT_VALUE);
  // The value is two words, the language then the code page, four bytes in all.
  const std::size_t translation = begin_node(out, "Translation", 4, BINARY_VALUE);
  put_word(out, d.language);
  put_word(out, d.code_page);
  end_node(out, translation);
  end_node(out, var_info);
  // The root is closed last so that its length covers the whole block.
  end_node(out, root);
  return out;
}

bool VerQueryValue(const void* block, const char* sub_block, const void** buffer, UINT* length) {
  if (block == nullptr || sub_block == nullptr || buffer == nullptr || length == nullptr) return false;
  const BYTE* node = static_cast<const BYTE*>(block);
  std::string_view path = sub_block;
  while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
  for (;;) {
    std::size_t node_length = read_word(node);
    // A node shorter than its header, or a key whose terminator lies outside the node, fails the
    // query.
    std::size_t key_bytes = node_length < 6 ? 0 : key_size(node + 6, node_length - 6);
    if (key_bytes == 0) return false;
    std::size_t value_offset = aligned(6 + key_bytes);
    WORD value_length = read_word(node + 2);
    WORD type = read_word(node + 4);
    // Text values are counted in characters, so they are doubled to get bytes.
    std::size_t value_bytes = type == TEXT_VALUE ? 2 * std::size_t{value_length} : value_length;
    if (value_offset + value_bytes > node_length) return false;
    if (path.empty()) {
      *buffer = node + value_offset;
      *length = value_length;
      // The value's pointer and length are stored even when the length is 0, but the result is
      // then false.
      return value_length > 0;
    }
    std::size_t slash = path.find('\\');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    const BYTE* found = nullptr;
    // Children start after the value, aligned. The loop needs more than a header's worth of room
    // left, and each child's length is checked against the parent before its key is read.
    for (std::size_t child = aligned(value_offset + value_bytes); child + 6 < node_length;) {
      const BYTE* candidate = node + child;
      std::size_t candidate_length = read_word(candidate);
      if (candidate_length < 6 || child + candidate_length > node_length) return false;
      if (key_is(candidate + 6, key_size(candidate + 6, candidate_length - 6), name)) {
        found = candidate;
        break;
      }
      // The next sibling starts at the next 4-byte boundary after this child.
      child = aligned(child + candidate_length);
    }
    if (found == nullptr) return false;
    node = found;
  }
}
