// The ZPL writer: the label's commands, and the repeat-code compression of
// graphic field data with its reader.
#include "render/zpl_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string_view>

namespace {

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
constexpr double MM_PER_INCH = 25.4;
// G-Y count 1 to 19, g-z count 20 to 400 in steps of 20.
constexpr int SMALL_COUNT_LIMIT = 19;
constexpr int LARGE_COUNT_STEP = 20;
constexpr int LARGE_COUNT_LIMIT = 400;
// 419 is the largest count one pair of codes can write: "z" (400) followed by "Y" (19).
constexpr int LONGEST_COUNT = LARGE_COUNT_LIMIT + SMALL_COUNT_LIMIT;
// Checks that G-Y covers exactly 19 letters and that g-z in steps of 20 reaches 400, which
// append_count's letter arithmetic assumes.
static_assert('Y' - 'G' + 1 == SMALL_COUNT_LIMIT && ('z' - 'g' + 1) * LARGE_COUNT_STEP == LARGE_COUNT_LIMIT);
constexpr char ZERO_ROW_END = ',';
constexpr char ONES_ROW_END = '!';
constexpr char REPEAT_ROW = ':';
// 100 million pixels, the largest picture the renderer paints.
constexpr long long MAX_FIELD_BYTES = 12'500'000;

// The repeat code of count (2 to 419) digits.
void append_count(std::string& out, int count) {
  // Example: count 45 gives 'g' + 2 - 1 = 'h' (40), then 45 % 20 = 5 gives 'G' + 4 = 'K' (5), so
  // "hK"; count 40 is "h" alone and count 19 is "Y" alone.
  if (count >= LARGE_COUNT_STEP) out += static_cast<char>('g' + count / LARGE_COUNT_STEP - 1);
  if (count % LARGE_COUNT_STEP != 0) out += static_cast<char>('G' + count % LARGE_COUNT_STEP - 1);
}

void append_run(std::string& out, char digit, std::size_t count) {
  while (count > 0) {
    // Runs longer than 419 are split: a run of 500 is written as 419 ("zY" and the digit), then 81
    // ("jG" and the digit).
    auto part = static_cast<int>(std::min<std::size_t>(count, LONGEST_COUNT));
    // A single digit is written bare; the reader counts a digit with no count once.
    if (part > 1) append_count(out, part);
    out += digit;
    count -= static_cast<std::size_t>(part);
  }
}

// Two uppercase hex digits per byte, high nibble first; digits is resized and every character is
// overwritten, so its old contents never leak into a row.
void hex_row(const unsigned char* bytes, std::size_t count, std::string& digits) {
  digits.resize(2 * count);
  for (std::size_t i = 0; i < count; ++i) {
    digits[2 * i] = HEX_DIGITS[bytes[i] >> 4];
    digits[2 * i + 1] = HEX_DIGITS[bytes[i] & 0xF];
  }
}

// One row's digits: runs with their repeat codes, a trailing run of 0 or F
// digits as the row's end mark.
void append_row(std::string& out, std::string_view digits) {
  std::size_t end = digits.size();
  // back() needs a non-empty row, so digits must hold at least one byte's digits.
  char last = digits.back();
  // Only a trailing run of '0' or 'F' becomes a row end mark; a row ending in any other digit is
  // written out in full with no mark.
  char end_mark = last == '0' ? ZERO_ROW_END : last == 'F' ? ONES_ROW_END : '\0';
  if (end_mark != '\0') {
    while (end > 0 && digits[end - 1] == last) --end;
  }
  // Example: "A000" trims to "A" and is written "A,"; "FFFF" trims to nothing and is written "!"
  // alone.
  for (std::size_t start = 0; start < end;) {
    std::size_t run = start + 1;
    while (run < end && digits[run] == digits[start]) ++run;
    append_run(out, digits[start], run - start);
    start = run;
  }
  if (end_mark != '\0') out += end_mark;
}

std::string millimetres(long long dots, int dpi) {
  char text[32];
  // Example: 812 dots at 203 dpi is 812 * 25.4 / 203 = 101.6 mm, printed with one decimal.
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(dots) * MM_PER_INCH / dpi);
  return text;
}

// Reading a graphic field's data, one digit or code at a time.
class FieldReader {
 public:
  // A row holds two digits per byte; rows_ is the number of rows the field's counts announce.
  FieldReader(long long row_bytes, long long rows) : row_digits_(2 * row_bytes), rows_(rows) {}

  // False, with the error set, when the character breaks the data.
  bool read(char c, ZplGraphicField& out) {
    // Whitespace is skipped anywhere, even between a repeat count and its digit, because count_ is
    // kept across it.
    if (c == ' ' || c == '\r' || c == '\n' || c == '\t') return true;
    // Once every announced row is complete, any character other than whitespace is refused.
    if (out.rows == rows_) return fail(out, "data follows the last row");
    // Count letters add up, so "hK" before a digit repeats it 40 + 5 = 45 times.
    if (c >= 'G' && c <= 'Y') return add_count(c - 'G' + 1);
    if (c >= 'g' && c <= 'z') return add_count((c - 'g' + 1) * LARGE_COUNT_STEP);
    if (int value = hex_value(c); value >= 0) return digits(value, count_ == 0 ? 1 : count_, out);
    // ',', '!' and ':' take no count, so a pending count before one of them is an error.
    if (count_ != 0) return fail(out, "a repeat count is not followed by a hex digit");
    // A row end mark fills the rest of the current row; at the start of a row it fills the whole
    // row.
    if (c == ZERO_ROW_END) return digits(0, row_digits_ - position_, out);
    if (c == ONES_ROW_END) return digits(0xF, row_digits_ - position_, out);
    if (c == REPEAT_ROW) return repeat_row(out);
    return fail(out, std::string("'") + c + "' is neither a hex digit nor a repeat code");
  }

  bool finish(ZplGraphicField& out) {
    if (count_ != 0) return fail(out, "the data ends in a repeat count");
    if (out.rows < rows_) return fail(out, "the data ends before the last row");
    return true;
  }

 private:
  static int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  }

  // The count is not bounded here; a count too large for the row is refused by digits.
  bool add_count(long long count) {
    count_ += count;
    return true;
  }

  bool fail(ZplGraphicField& out, std::string message) {
    // Rows are numbered from 1, so an error in the first row reports row 1.
    out.error = "graphic field, row " + std::to_string(out.rows + 1) + ": " + message;
    return false;
  }

  bool digits(int value, long long count, ZplGraphicField& out) {
    // A run may not spill into the next row; rows never wrap.
    if (position_ + count > row_digits_)
      return fail(out, "a run of " + std::to_string(count) + " digits passes the row's end");
    for (long long i = 0; i < count; ++i, ++position_) {
      // An even position starts a new byte holding the digit as its high nibble; an odd position
      // fills the low nibble of the last byte.
      if (position_ % 2 == 0) out.bits.push_back(static_cast<unsigned char>(value << 4));
      else out.bits.back() |= static_cast<unsigned char>(value);
    }
    count_ = 0;
    // Reaching the row's last digit closes the row, which resets position_ so the next digit
    // starts a new byte.
    if (position_ == row_digits_) end_row(out);
    return true;
  }

  bool repeat_row(ZplGraphicField& out) {
    // ':' is accepted only between rows, where position_ is 0, and only after a first row exists
    // to copy.
    if (position_ != 0) return fail(out, "':' stands inside a row");
    if (out.rows == 0) return fail(out, "':' repeats a row before the first");
    std::size_t row_bytes = static_cast<std::size_t>(row_digits_ / 2);
    std::size_t previous = out.bits.size() - row_bytes;
    // The copy is made through offsets taken after the resize, since resizing may move the
    // vector's storage; source and destination rows do not overlap.
    out.bits.resize(out.bits.size() + row_bytes);
    std::copy_n(out.bits.begin() + static_cast<std::ptrdiff_t>(previous), row_bytes,
                out.bits.begin() + static_cast<std::ptrdiff_t>(previous + row_bytes));
    // position_ is already 0, so the repeated row needs no end_row; a repeat past the last row was
    // already refused by read.
    ++out.rows;
    return true;
  }

  void end_row(ZplGraphicField& out) {
    position_ = 0;
    ++out.rows;
  }

  long long row_digits_;
  long long rows_;
  long long position_ = 0;
  long long count_ = 0;
};

std::optional<long long> whole_number(std::string_view text) {
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts a leading '-' but no '+' or spaces; trailing characters and empty text are
  // refused, and negative values fall to the count checks of the decoder.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::string zpl_graphic_data(const MonoBitmap& bitmap) {
  std::string out, digits, previous;
  std::size_t row_bytes = bitmap.row_bytes();
  for (long long y = 0; y < bitmap.height; ++y) {
    hex_row(bitmap.bits.data() + static_cast<std::size_t>(y) * row_bytes, row_bytes, digits);
    // previous holds the last row written out in full, so each further identical row becomes one
    // ':'; the swap keeps that row without copying.
    if (y > 0 && digits == previous) {
      out += REPEAT_ROW;
    } else {
      append_row(out, digits);
      std::swap(previous, digits);
    }
  }
  return out;
}

ZplLabel zpl_label(const MonoBitmap& bitmap, int dpi) {
  if (std::find(std::begin(ZPL_DOTS_PER_INCH), std::end(ZPL_DOTS_PER_INCH), dpi) == std::end(ZPL_DOTS_PER_INCH))
    return {{}, "ZPL printers print at 203, 300 or 600 dots per inch, not " + std::to_string(dpi)};
  if (bitmap.width < MIN_ZPL_WIDTH || bitmap.width > MAX_ZPL_DOTS || bitmap.height < 1 ||
      bitmap.height > MAX_ZPL_DOTS) {
    return {{}, "the label is " + std::to_string(bitmap.width) + " x " + std::to_string(bitmap.height) +
                    " dots; ZPL labels are " + std::to_string(MIN_ZPL_WIDTH) + " to " + std::to_string(MAX_ZPL_DOTS) +
                    " dots wide (^PW) and 1 to " + std::to_string(MAX_ZPL_DOTS) + " dots long (^LL)"};
  }
  // The same byte total fills both count fields of ^GFA; the ASCII data then carries two digits
  // per byte.
  std::string total = std::to_string(bitmap.row_bytes() * static_cast<std::size_t>(bitmap.height));
  std::string text = "^XA\n^FX " + millimetres(bitmap.width, dpi) + " x " + millimetres(bitmap.height, dpi) +
                     " mm at " + std::to_string(dpi) + " dpi\n";
  // ^LH0,0 puts the label home at the corner, so the field origin 0,0 is the picture's corner.
  text += "^PW" + std::to_string(bitmap.width) + "\n^LL" + std::to_string(bitmap.height) + "\n^LH0,0\n";
  text += "^FO0,0^GFA," + total + "," + total + "," + std::to_string(bitmap.row_bytes()) + ",";
  text += zpl_graphic_data(bitmap);
  text += "^FS\n^XZ\n";
  return {std::move(text), {}};
}

ZplGraphicField zpl_decode_graphic_field(const std::string& field) {
  ZplGraphicField out;
  constexpr std::string_view START = "^GFA,";
  std::string_view text(field);
  if (!text.starts_with(START)) {
    out.error = "a graphic field of ASCII hexadecimal starts with ^GFA,";
    return out;
  }
  text.remove_prefix(START.size());
  // The data runs up to the first ^FS, or to the end of the text when there is none.
  text = text.substr(0, text.find("^FS"));
  std::size_t commas[3];
  // Only the first three commas split the header; later commas in the data are row end marks.
  for (std::size_t i = 0, from = 0; i < 3; from = commas[i++] + 1) {
    commas[i] = text.find(',', from);
    if (commas[i] == std::string_view::npos) {
      out.error = "a graphic field holds ^GFA,total,total,row bytes,data";
      return out;
    }
  }
  auto binary = whole_number(text.substr(0, commas[0]));
  auto total = whole_number(text.substr(commas[0] + 1, commas[1] - commas[0] - 1));
  auto row_bytes = whole_number(text.substr(commas[1] + 1, commas[2] - commas[1] - 1));
  // The two totals must agree and divide into whole rows; the cap of MAX_FIELD_BYTES bounds the
  // memory the decoded bits can take.
  if (!binary || !total || !row_bytes || *binary != *total || *row_bytes < 1 || *total < *row_bytes ||
      *total % *row_bytes != 0 || *total > MAX_FIELD_BYTES) {
    out.error = "the graphic field's counts must be equal totals, a whole number of rows of at least 1 byte, "
                "at most " + std::to_string(MAX_FIELD_BYTES) + " bytes";
    return out;
  }
  FieldReader reader(*row_bytes, *total / *row_bytes);
  // Reading stops at the first refused character, leaving that error in out.
  for (char c : text.substr(commas[2] + 1))
    if (!reader.read(c, out)) break;
  if (out.error.empty()) reader.finish(out);
  // On any error the bits are cleared and row_bytes stays 0, so a refused field carries no partial
  // picture.
  if (out.error.empty()) out.row_bytes = *row_bytes;
  else out.bits.clear();
  return out;
}
