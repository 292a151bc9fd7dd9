// Text measurement and drawing on a context, in the context's font.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/font.h"
#include "platform/gdi/font_engine.h"
#include "platform/gdi/gdi.h"

namespace {

LONG to_long(long long value) {
  // Clamping makes widths past the 32-bit range saturate instead of wrapping.
  return static_cast<LONG>(std::clamp<long long>(value, LONG_MIN, LONG_MAX));
}

// The line of text in the context's font; false for an invalid context or a
// font without a face.
bool open_line(HDC context, std::string_view text, TextLine& line) {
  // The context and then its selected font are looked up under the lock the callers already hold.
  const DeviceContext* dc = find_object<DeviceContext>(context);
  if (dc == nullptr) return false;
  const Font* font = find_object<Font>(dc->font);
  return font != nullptr && line.open(font->logfont, text);
}

long long horizontal_position(const RECT& rect, UINT format, long long width) {
  // The arithmetic is in long long so rect.right - rect.left cannot overflow. DT_CENTER wins over
  // DT_RIGHT. For example, a rect from 0 to 100 and width 30 give 35 when centred and 70 when
  // right-aligned.
  if (format & DT_CENTER) return rect.left + (static_cast<long long>(rect.right) - rect.left - width) / 2;
  if (format & DT_RIGHT) return rect.right - width;
  return rect.left;
}

// Vertical placement applies to single lines only, as on the platform.
long long vertical_position(const RECT& rect, UINT format, long long height) {
  if (!(format & DT_SINGLELINE)) return rect.top;
  // DT_VCENTER wins over DT_BOTTOM.
  if (format & DT_VCENTER) return rect.top + (static_cast<long long>(rect.bottom) - rect.top - height) / 2;
  if (format & DT_BOTTOM) return rect.bottom - height;
  return rect.top;
}

// The text's lines: all of it with DT_SINGLELINE, else the parts between
// line breaks (CR LF, CR or LF).
std::vector<std::string_view> split_lines(std::string_view text, UINT format) {
  // For example, "a\r\nb\n" gives "a", "b" and "", because a trailing break leaves an empty last
  // line that still takes a line's height. Empty text gives one empty line, so the result is never
  // empty, and DrawTextA's lines.front() depends on that.
  if (format & DT_SINGLELINE) return {text};
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// The context was already opened by open_line under the same lock, so the context lookup here
// finds it.
void paint(HDC context, const TextLine& line, const RECT& rect, UINT format, long long x, long long y) {
  Bitmap* target = target_bitmap(context);
  if (target == nullptr) return;
  const DeviceContext* dc = find_object<DeviceContext>(context);
  // The clip starts unbounded and is narrowed to rect unless DT_NOCLIP is set.
  PixelBox clip{LLONG_MIN, LLONG_MIN, LLONG_MAX, LLONG_MAX};
  if (!(format & DT_NOCLIP)) clip = {rect.left, rect.top, rect.right, rect.bottom};
  // Clipping to the bitmap keeps the int casts passed to set_pixel within range.
  clip = intersect(clip, {0, 0, target->width(), target->height()});
  // In OPAQUE mode the line's whole box is filled with the background colour first, and then the
  // glyphs are drawn over it in the text colour.
  if (dc->background_mode == OPAQUE) {
    PixelBox box = intersect({x, y, x + line.width(), y + line.height()}, clip);
    for (long long row = box.top; row < box.bottom; ++row) {
      for (long long column = box.left; column < box.right; ++column) {
        target->set_pixel(static_cast<int>(column), static_cast<int>(row), dc->background_color);
      }
    }
  }
  line.draw(*target, x, y, clip, dc->text_color);
}

}  // namespace

BOOL GetTextExtentPoint32A(HDC context, LPCSTR text, int length, SIZE* size) {
  // length counts bytes, and text may be null only when length is 0. An empty string still reports
  // the line's height.
  if (length < 0 || size == nullptr || (text == nullptr && length > 0)) return FALSE;
  GdiLock lock;
  TextLine line;
  if (!open_line(context, std::string_view(text, static_cast<std::size_t>(length)), line)) return FALSE;
  size->cx = to_long(line.width());
  size->cy = line.height();
  return TRUE;
}

BOOL GetTextMetricsA(HDC context, TEXTMETRICA* metrics) {
  if (metrics == nullptr) return FALSE;
  GdiLock lock;
  TextLine line;
  if (!open_line(context, {}, line)) return FALSE;
  // open_line succeeded, so under the same lock these lookups find both the context and its font.
  const DeviceContext* dc = find_object<DeviceContext>(context);
  const LOGFONTA& font = find_object<Font>(dc->font)->logfont;
  *metrics = {};
  metrics->tmHeight = line.height();
  metrics->tmAscent = line.ascent();
  metrics->tmDescent = line.height() - line.ascent();
  // Internal leading is the height minus the rounded em size. For example, height 16 and em 12.6
  // give 16 - 13 = 3.
  metrics->tmInternalLeading = line.height() - static_cast<LONG>(std::lround(line.em()));
  metrics->tmWeight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lfWeight;
  metrics->tmItalic = font.lfItalic;
  metrics->tmUnderlined = font.lfUnderline;
  metrics->tmCharSet = font.lfCharSet;
  return TRUE;
}

int DrawTextA(HDC context, LPCSTR text, int length, RECT* rect, UINT format) {
  if (text == nullptr || rect == nullptr || length < -1) return 0;
  // A length of -1 means text ends at its terminator.
  std::size_t bytes = length == -1 ? std::strlen(text) : static_cast<std::size_t>(length);
  std::vector<std::string_view> texts = split_lines(std::string_view(text, bytes), format);
  GdiLock lock;
  // Every line is opened before anything is drawn, so a failure on any line draws nothing and
  // returns 0.
  std::vector<TextLine> lines(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!open_line(context, texts[i], lines[i])) return 0;
  }
  // All lines share the font, so the first line's height stands for each line.
  const long long line_height = lines.front().height();
  const long long height = line_height * static_cast<long long>(lines.size());
  // Only measures: right and bottom are set from left and top, and nothing is drawn.
  if (format & DT_CALCRECT) {
    long long width = 0;
    for (const TextLine& line : lines) width = std::max(width, line.width());
    rect->right = to_long(rect->left + width);
    rect->bottom = to_long(rect->top + height);
    return to_long(height);
  }
  if (format & DT_SINGLELINE) {
    const TextLine& line = lines.front();
    long long x = horizontal_position(*rect, format, line.width());
    long long y = vertical_position(*rect, format, line.height());
    paint(context, line, *rect, format, x, y);
    if (format & (DT_VCENTER | DT_BOTTOM)) return to_long(y + line.height() - rect->top);
    return line.height();
  }
  // Lines stack down from rect.top with vertical flags ignored, and each line is aligned
  // horizontally by its own width.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    long long y = rect->top + line_height * static_cast<long long>(i);
    paint(context, lines[i], *rect, format, horizontal_position(*rect, format, lines[i].width()), y);
  }
  return to_long(height);
}

bool font_engine_started() {
  GdiLock lock;
  return font_engine_running();
}
