// What every encoder fuzz target shares: settings read from the front of
// the input, the rest as the data, one road through the C interface, and
// the promises every call keeps. A target names its symbologies and the
// codeword reader that checks what they make; the crasher test replays
// kept inputs through the same functions.
//
// Input layout: one byte per setting, in the order read below; a setting
// byte of 0xF8 or more takes the next four bytes as any 32-bit value. What
// is left after the settings is the data, NUL bytes and all.
#pragma once

#include <tresslin/tresslin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/encode_symbol_checks.h"

namespace encode_fuzz {

// Reads the input's bytes in order; past its end every byte is 0.
class InputBytes {
 public:
  explicit InputBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint8_t byte() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }

  std::int32_t any_number() {
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k) value = value << 8 | byte();
    return static_cast<std::int32_t>(value);
  }

  // Mostly a value from one below least to one above most; now and then
  // one of the edges of the field's type, or any value at all.
  std::int32_t setting(std::int32_t least, std::int32_t most) {
    const std::uint8_t choice = byte();
    if (choice >= 0xF8) return any_number();
    if (choice >= 0xF0) {
      constexpr std::int32_t EDGES[] = {INT32_MIN, INT32_MAX, -32769, -32768, 32767, 32768, -2, 65536};
      return EDGES[choice - 0xF0];
    }
    const std::int64_t span = static_cast<std::int64_t>(most) - least + 3;
    return static_cast<std::int32_t>(least - 1 + choice % span);
  }

  bool flag() { return (byte() & 1) != 0; }

  // A text of up to limit bytes, its length first.
  std::string text(std::size_t limit) {
    const std::size_t length = std::min<std::size_t>(byte(), limit);
    std::string out;
    for (std::size_t k = 0; k < length; ++k) out.push_back(static_cast<char>(byte()));
    return out;
  }

  std::span<const std::uint8_t> rest() { return bytes_.subspan(std::min(at_, bytes_.size())); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// The symbologies a target draws from, and how often it sets GS1.
struct Family {
  const char* name;  // the target's name after "encode_"
  std::vector<std::int32_t> symbologies;
  enum class Gs1 { NOW_AND_THEN, MOSTLY } gs1 = Gs1::NOW_AND_THEN;
};

// The options of one call, with the texts they point to.
struct Call {
  tresslin_options options{};
  std::unique_ptr<char[]> data;  // exactly the data's bytes, or with a NUL when data_length is 0
  std::string primary;
  std::string prefix;
  std::string suffix;
  bool picture = false;
  int format = TRESSLIN_PNG;
};

inline Call read_call(const Family& family, InputBytes& input) {
  Call call;
  tresslin_options& o = call.options;
  tresslin_options_init(&o);
  const std::uint8_t pick = input.byte();
  o.symbology = pick < 0xF0 ? family.symbologies[pick % family.symbologies.size()] : input.setting(0, 130);
  o.lenient = input.flag();
  o.allow_empty = input.flag();
  o.data_bytes = input.flag();
  o.gs1 = family.gs1 == Family::Gs1::MOSTLY ? input.byte() >= 0x20 : input.byte() >= 0xE0;
  o.ecc = input.setting(-1, 95);
  o.version = input.setting(0, 40);
  o.mask = input.setting(-1, 7);
  o.eci = input.byte() < 0xC0 ? -1 : input.setting(-1, 1000);
  o.no_boost = input.flag();
  o.rows = input.setting(0, 144);
  o.columns = input.setting(0, 144);
  o.shape = input.setting(0, 2);
  o.dmre = input.flag();
  o.row_height = input.setting(0, 100);
  o.mode = input.setting(0, 6);
  o.layers = input.setting(0, 32);
  o.form = input.setting(0, 2);
  o.segments = input.setting(0, 22);
  call.primary = input.text(40);
  o.primary = input.flag() ? call.primary.c_str() : nullptr;

  // A picture now and then, small: the settings that only size it stay
  // near their smallest.
  const std::uint8_t picture = input.byte();
  call.picture = picture >= 0xE0;
  // 0 and 8 are no format.
  call.format = picture % 9;
  o.module_width = 1 + input.byte() % 3;
  o.bar_height = input.byte() % 40;
  o.quiet_zone = input.setting(-1, 10);
  o.border_width = input.byte() % 5;
  o.output_options = input.setting(0, 4);
  o.rotate_angle = input.byte() < 0xF0 ? 90 * (input.byte() % 4) : input.setting(-360, 360);
  o.char_size = input.byte() < 0xE0 ? 0 : input.byte() % 24;
  o.text_align = input.setting(0, 14);
  o.retail_layout = input.flag();
  o.transparent_back = input.flag();
  o.resolution = input.setting(1, 1200);
  o.fore_color = input.byte() < 0xF0 ? 0 : static_cast<std::uint32_t>(input.any_number());
  call.prefix = input.text(20);
  call.suffix = input.text(20);
  o.prefix = call.prefix.c_str();
  o.suffix = call.suffix.c_str();

  // The data: exactly its bytes with data_length, so that a read past
  // them is caught; or NUL-terminated with data_length 0.
  const std::span<const std::uint8_t> data = input.rest();
  const bool terminated = data.empty() || (data.size() > 0 && data[0] == 0x7F);
  const std::span<const std::uint8_t> kept = terminated && !data.empty() ? data.subspan(1) : data;
  call.data = std::make_unique<char[]>(kept.size() + (terminated ? 1 : 0));
  if (!kept.empty()) std::memcpy(call.data.get(), kept.data(), kept.size());
  if (terminated) call.data[kept.size()] = '\0';
  o.data = call.data.get();
  o.data_length = terminated ? 0 : kept.size();
  return call;
}

// A refusal's message starts "error: ", but for Identcode's length rule,
// whose text the component has always given as it is.
inline bool is_refusal(const char* message) {
  if (std::strcmp(message, "erro: input wrong length(=11)") == 0) return true;
  return std::strncmp(message, "error: ", 7) == 0 && message[7] != '\0';
}

// Every line of a success's message is a warning. A message that filled
// the buffer is cut: its last line need only begin as a warning does.
inline bool only_warnings(const std::string& message, bool cut) {
  constexpr std::string_view WARNING = "warning: ";
  for (std::size_t at = 0; at < message.size();) {
    const std::size_t end = message.find('\n', at);
    const std::string_view line = std::string_view(message).substr(at, end == std::string::npos ? end : end - at);
    const bool last = end == std::string::npos;
    if (!line.starts_with(WARNING) && !(cut && last && WARNING.starts_with(line))) return false;
    if (last) break;
    at = end + 1;
  }
  return true;
}

inline std::string modules_fault(const tresslin_modules& modules) {
  if (modules.width < 0 || modules.row_count < 0) return "negative width or row count";
  if (modules.rows == nullptr && modules.row_count > 0) return "no rows";
  for (int r = 0; r < modules.row_count; ++r) {
    if (std::strlen(modules.rows[r]) != static_cast<std::size_t>(modules.width)) return "a row of another width";
    if (std::strspn(modules.rows[r], "01") != static_cast<std::size_t>(modules.width)) return "a row of other than 0 and 1";
    if (modules.row_heights[r] < 0) return "a negative row height";
  }
  if (modules.text == nullptr || modules.shape == nullptr) return "no text or shape";
  return {};
}

// A picture's pixels stay small enough for the fuzzer's memory limit.
inline bool small_picture(const tresslin_modules& modules, const tresslin_options& options) {
  long long height = 0;
  for (int r = 0; r < modules.row_count; ++r) height += modules.row_heights[r] > 0 ? modules.row_heights[r] : 1;
  const long long side = options.module_width;
  return (modules.width + 60LL) * (height + options.bar_height + 60LL) * side * side <= 4'000'000;
}

// One input through the C interface: the module rows, then now and then a
// picture. The empty text when every promise held, else what broke.
inline std::string run_input(const Family& family, std::span<const std::uint8_t> bytes) {
  InputBytes input(bytes);
  Call call = read_call(family, input);
  char message[512] = "unset";
  tresslin_modules* modules = nullptr;
  const int result = tresslin_encode_modules(&call.options, &modules, message, sizeof message);
  std::unique_ptr<tresslin_modules, void (*)(tresslin_modules*)> kept(modules, tresslin_modules_free);
  std::string fault;
  if (result != TRESSLIN_OK) {
    if (modules != nullptr) return "a refusal gave module rows";
    if (result < TRESSLIN_ERROR_ARGUMENT || result > TRESSLIN_ERROR_PICTURE) return "an unknown result " + std::to_string(result);
    if (!is_refusal(message)) return std::string("a refusal without \"error: \": ") + message;
  } else {
    if (modules == nullptr) return "success without module rows";
    const bool cut = std::strlen(message) + 1 == sizeof message;
    if (!only_warnings(message, cut)) return std::string("success with a message that is no warning: ") + message;
    if (fault = modules_fault(*modules); !fault.empty()) return "module rows: " + fault;
    if (modules->row_count > 0) {
      fault = symbol_check_fault(modules->symbology, codeword_readers::rows_of(*modules));
      if (!fault.empty()) return "symbology " + std::to_string(modules->symbology) + ": " + fault;
    }
  }
  if (!call.picture || (modules != nullptr && !small_picture(*modules, call.options))) return {};
  unsigned char* picture = nullptr;
  std::size_t size = 0;
  const int picture_result = tresslin_encode(&call.options, static_cast<tresslin_format>(call.format), &picture, &size,
                                             message, sizeof message);
  std::unique_ptr<unsigned char, void (*)(unsigned char*)> kept_picture(picture, tresslin_free);
  if (picture_result == TRESSLIN_OK) {
    if (picture == nullptr || size == 0) return "a picture of no bytes";
    if (result != TRESSLIN_OK) return "a picture of data the module rows refused";
  } else {
    if (picture != nullptr || size != 0) return "a refusal gave a picture";
    if (!is_refusal(message)) return std::string("a picture refused without \"error: \": ") + message;
  }
  return {};
}

}  // namespace encode_fuzz
