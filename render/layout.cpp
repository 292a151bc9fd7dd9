// The layout of the symbol record: its geometry in pixels, then the bars,
// separators, border and text of the drawing.
#include "render/layout.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "engine/result.h"
#include "engine/symbology.h"
#include "engine/matrix/maxicode/maxicode_map.h"
#include "engine/symbology_table.h"
#include "platform/gdi/gdi_types.h"
#include "render/picture_size.h"
#include "render/retail_layout.h"
#include "render/rotation.h"
#include "render/text_measure.h"

namespace {

constexpr int DEFAULT_HEIGHT_MODULES = 50;
constexpr int GUARD_DESCENT_MODULES = 5;
constexpr int TEXT_BUFFER_SIZE = 256;

constexpr char SIZE_MESSAGE[] = "error: image size out of range";

// How the module rows get their heights: sharing the bar height (linear
// symbols), each the symbology's fixed height (Code 16K, postal marks), or
// each its own height as the encoder set it (stacked and matrix symbols).
enum class RowHeights { SHARED, FIXED, OWN };

// The picture's layout in pixels. Wide arithmetic: every setting may hold
// any 32-bit value.
struct Geometry {
  long long module;   // pixels per module (MaxiCode: per hexagon column)
  long long width;
  long long height;
  long long band;     // border band at each edge
  long long margin;   // border band and quiet zone: where the modules start
  long long area_width;   // the modules' width
  long long quiet_above;  // quiet zone above and below the module area
  long long bars_top;     // the module area, rows bars_top to bars_bottom - 1
  long long bars_bottom;
  long long row_height;   // rows of one height; 0 or below: rows cannot be mapped to pixels
  std::vector<long long> row_edges;  // row r from row_edges[r] to row_edges[r + 1] - 1
  bool separators;
};

enum class TextPlace { TOP, MIDDLE, BOTTOM };

// The space between the bars and retail digits: half a module, at least a
// pixel.
long long digit_gap(long long module) { return std::max(1LL, module / 2); }

bool bars_above_and_below(const BarcodeSymbol& symbol) {
  return symbol.output_options == OUTPUT_BIND || symbol.output_options == OUTPUT_BOX;
}

long long module_pixels(const BarcodeSymbol& symbol) {
  bool valid = symbol.module_width >= 1 && symbol.module_width <= MAX_MODULE_WIDTH;
  return valid ? symbol.module_width : DEFAULT_MODULE_WIDTH;
}

TextPlace text_place(const BarcodeSymbol& symbol) {
  if (symbol.text_align & DT_VCENTER) return TextPlace::MIDDLE;
  if (symbol.text_align & DT_BOTTOM) return TextPlace::BOTTOM;
  return TextPlace::TOP;
}

bool has_text(const BarcodeSymbol& symbol) { return symbol.char_size != 0; }

int row_count(const BarcodeSymbol& symbol) { return std::clamp(symbol.row_count, 0, MAX_ROWS); }

RowHeights row_heights_of(const BarcodeSymbol& symbol, const Symbology* row) {
  for (int r = 0; r < row_count(symbol); ++r)
    if (symbol.row_heights[r] > 0) return RowHeights::OWN;
  return row != nullptr && row->row_modules > 0 ? RowHeights::FIXED : RowHeights::SHARED;
}

bool two_dimensional(const Symbology* row) {
  return row != nullptr && (row->kind == SymbolKind::STACKED || row->kind == SymbolKind::MATRIX);
}

// Whether text above or below the symbol has a band of its own: with a bar
// height, and for symbols whose rows have their own heights. Otherwise it
// stands in the border.
bool text_band(const BarcodeSymbol& symbol, RowHeights heights) {
  return heights == RowHeights::OWN || (heights == RowHeights::SHARED && symbol.height > 0);
}

// Rows of their own heights, from the bars' top.
void own_row_edges(const BarcodeSymbol& symbol, Geometry& g) {
  g.row_edges.assign(1, g.bars_top);
  for (int r = 0; r < row_count(symbol); ++r)
    g.row_edges.push_back(g.row_edges.back() + g.module * std::max(symbol.row_heights[r], 0));
  g.bars_bottom = g.row_edges.back();
  g.row_height = g.bars_bottom > g.bars_top ? 1 : 0;
}

// Rows of one height, the last followed by the remainder.
void even_row_edges(const BarcodeSymbol& symbol, Geometry& g) {
  g.row_height = symbol.row_count > 0 ? (g.bars_bottom - g.bars_top) / symbol.row_count : 0;
  g.row_edges.clear();
  if (g.row_height <= 0) return;
  for (int r = 0; r <= row_count(symbol); ++r) g.row_edges.push_back(g.bars_top + r * g.row_height);
}

bool hexagonal(const Symbology* row) { return row != nullptr && row->shape == ModuleShape::HEXAGONS; }

// Pixels between the centres of neighbouring hexagons: the module width
// when it is large enough to draw hexagons, else a symbol about an inch
// wide at the picture's resolution.
long long hexagon_column_step(const BarcodeSymbol& symbol) {
  constexpr long long COLUMNS_PER_INCH = MAXI_COLUMNS;
  if (symbol.module_width >= MIN_HEXAGON_COLUMN_STEP && symbol.module_width <= MAX_MODULE_WIDTH)
    return symbol.module_width;
  long long resolution = symbol.resolution > 0 ? symbol.resolution : DEFAULT_RESOLUTION;
  return std::clamp<long long>((resolution + COLUMNS_PER_INCH / 2) / COLUMNS_PER_INCH, MIN_HEXAGON_COLUMN_STEP,
                               MAX_MODULE_WIDTH);
}

// text_height: the height of the text where it takes a band of its own
// (text_band, or the retail layout), else 0. The hexagons' picture, when
// the symbology draws hexagons, sets the module area.
Geometry measure(const BarcodeSymbol& symbol, const Symbology* row, long long text_height, bool retail,
                 const HexagonPicture* hexagons = nullptr) {
  Geometry g{};
  long long border = symbol.border_width;
  long long quiet_zone = effective_quiet_zone(symbol);
  RowHeights heights = row_heights_of(symbol, row);
  g.module = hexagons != nullptr ? hexagon_column_step(symbol) : module_pixels(symbol);
  g.band = g.module * border;
  g.margin = g.module * (border + quiet_zone);
  g.area_width = hexagons != nullptr ? hexagons->width : g.module * static_cast<long long>(symbol.width);
  g.width = g.area_width + 2 * g.margin;
  g.quiet_above = two_dimensional(row) ? g.module * quiet_zone : 0;
  g.bars_top = g.band + g.quiet_above;
  bool own_band = !retail && text_band(symbol, heights);
  if (own_band && text_place(symbol) == TextPlace::TOP) g.bars_top += text_height;
  if (hexagons != nullptr) {
    g.bars_bottom = g.bars_top + hexagons->height;
  } else if (heights == RowHeights::OWN) {
    own_row_edges(symbol, g);
  } else if (heights == RowHeights::FIXED) {
    g.bars_bottom = g.bars_top + row->row_modules * g.module * symbol.row_count;
    g.separators = row->row_separators;
  } else {
    long long bars = symbol.height == 0 ? DEFAULT_HEIGHT_MODULES * g.module - 2 * g.band
                                        : g.module * symbol.height;
    g.bars_bottom = g.bars_top + bars;
    g.separators = symbol.row_count > 1 && bars_above_and_below(symbol);
  }
  if (hexagons == nullptr && heights != RowHeights::OWN) even_row_edges(symbol, g);
  long long below = 0;
  if (retail) {
    below = std::max(GUARD_DESCENT_MODULES * g.module, digit_gap(g.module) + text_height);
  } else if (own_band && text_place(symbol) == TextPlace::BOTTOM) {
    below = text_height;
  }
  g.height = g.bars_bottom + g.quiet_above + below + g.band;
  if (g.row_height <= 0) g.separators = false;
  return g;
}

// Bars: runs of dark modules of one row with the same top and bottom.
struct BarExtent {
  long long top;
  long long bottom;
  bool operator==(const BarExtent&) const = default;
};

void add_bars(const char* modules, long long count, const Geometry& g, COLORREF color, Drawing& drawing,
              auto&& extent_of) {
  long long column = 0;
  while (column < count) {
    if (modules[column] != '1') {
      ++column;
      continue;
    }
    BarExtent extent = extent_of(column);
    long long end = column + 1;
    while (end < count && modules[end] == '1' && extent_of(end) == extent) ++end;
    drawing.rects.push_back(
        {g.margin + column * g.module, extent.top, g.margin + end * g.module, extent.bottom, color});
    column = end;
  }
}

// The runs of dark modules in a row: the bars add_bars makes of it when the
// row's bars share one extent.
std::size_t dark_runs(const char* modules, long long count) {
  std::size_t runs = 0;
  for (long long column = 0; column < count; ++column)
    runs += modules[column] == '1' && (column == 0 || modules[column - 1] != '1');
  return runs;
}

void add_module_rows(const BarcodeSymbol& symbol, const Geometry& g, Drawing& drawing) {
  if (g.row_height <= 0) return;
  long long count = std::min(symbol.width, MAX_MODULES);
  std::size_t bars = drawing.rects.size();
  for (int row = 0; row + 1 < static_cast<int>(g.row_edges.size()); ++row) bars += dark_runs(symbol.module_rows[row], count);
  drawing.rects.reserve(bars);
  for (int row = 0; row + 1 < static_cast<int>(g.row_edges.size()); ++row) {
    BarExtent extent{g.row_edges[row], g.row_edges[row + 1]};
    if (extent.top == extent.bottom) continue;
    add_bars(symbol.module_rows[row], count, g, symbol.fore_color, drawing,
             [&extent](long long) { return extent; });
  }
}

// A line of the module area's width at the top of every module row and of
// the remainder below the last row.
void add_separators(const BarcodeSymbol& symbol, const Geometry& g, Drawing& drawing) {
  if (!g.separators) return;
  for (long long top = g.bars_top; top < g.bars_bottom; top += g.row_height) {
    long long bottom = std::min({top + g.module, top + g.row_height, g.bars_bottom});
    drawing.rects.push_back({g.margin, top, g.width - g.margin, bottom, symbol.fore_color});
  }
}

// Modules and separators show only between the border bands.
void clip_to_middle(const Geometry& g, Drawing& drawing) {
  for (FilledRect& rect : drawing.rects) {
    rect.left = std::max(rect.left, g.band);
    rect.right = std::min(rect.right, g.width - g.band);
    rect.top = std::max(rect.top, g.band);
    rect.bottom = std::min(rect.bottom, g.height - g.band);
  }
  std::erase_if(drawing.rects, [](const FilledRect& r) { return r.left >= r.right || r.top >= r.bottom; });
}

// Box sides, then the bands above and below; they lie over the modules.
void add_border(const BarcodeSymbol& symbol, const Geometry& g, Drawing& drawing) {
  if (symbol.output_options == OUTPUT_BOX) {
    drawing.rects.push_back({0, g.band, g.band, g.height - g.band, symbol.fore_color});
    drawing.rects.push_back({g.width - g.band, g.band, g.width, g.height - g.band, symbol.fore_color});
  }
  if (bars_above_and_below(symbol)) {
    drawing.rects.push_back({0, 0, g.width, g.band, symbol.fore_color});
    drawing.rects.push_back({0, g.height - g.band, g.width, g.height, symbol.fore_color});
  }
}

void append_field(std::string& text, const char* field, std::size_t capacity) {
  text.append(field, strnlen(field, capacity));
}

// Prefix, data text and suffix, each field read within its capacity.
std::string human_readable_text(const BarcodeSymbol& symbol) {
  std::string text;
  append_field(text, symbol.prefix, AFFIX_SIZE);
  append_field(text, symbol.data_text, DATA_TEXT_SIZE);
  append_field(text, symbol.suffix, AFFIX_SIZE);
  return text.substr(0, TEXT_BUFFER_SIZE - 1);
}

TextRun text_run(const BarcodeSymbol& symbol, const std::string& text, TextBox box, unsigned format) {
  TextMeasure measure = measure_text(symbol, text);
  return {text,          box,           format,         text_font_name(symbol), symbol.fore_color,
          measure.width, measure.height, measure.ascent, measure.em};
}

std::string data_text(const BarcodeSymbol& symbol) {
  return std::string(symbol.data_text, strnlen(symbol.data_text, DATA_TEXT_SIZE));
}

// The text stands in a box one text height above and below the module
// area, so DT_TOP puts it directly above the bars and DT_BOTTOM directly
// below them.
void add_plain_text(const BarcodeSymbol& symbol, const Geometry& g, int text_height, Drawing& drawing) {
  TextBox box{g.band, g.bars_top - g.quiet_above - text_height, g.width - g.band,
              g.bars_bottom + g.quiet_above + text_height};
  unsigned format = static_cast<unsigned>(symbol.text_align) | DT_SINGLELINE;
  drawing.texts.push_back(text_run(symbol, human_readable_text(symbol), box, format));
}

// Bars of the retail layout: guard bars descend below the others; add-on
// bars begin below the add-on digits and end with the guard bars.
void add_retail_bars(const BarcodeSymbol& symbol, const RetailSymbol& retail, const Geometry& g,
                     long long text_height, Drawing& drawing) {
  long long descended = g.bars_bottom + GUARD_DESCENT_MODULES * g.module;
  long long addon_top = std::min(g.bars_top + text_height + digit_gap(g.module), descended);
  auto extent_of = [&](long long column) {
    if (column >= retail.addon.first && column < retail.addon.last) return BarExtent{addon_top, descended};
    for (const ModuleSpan& span : retail.descending) {
      if (column >= span.first && column < span.last) return BarExtent{g.bars_top, descended};
    }
    return BarExtent{g.bars_top, g.bars_bottom};
  };
  add_bars(symbol.module_rows[0], std::min(symbol.width, MAX_MODULES), g, symbol.fore_color, drawing,
           extent_of);
}

void add_retail_digits(const BarcodeSymbol& symbol, const RetailSymbol& retail, const Geometry& g,
                       long long text_height, Drawing& drawing) {
  long long below = g.bars_bottom + digit_gap(g.module);
  for (const RetailDigit& digit : retail.digits) {
    long long left = g.margin + digit.span.first * g.module;
    long long right = g.margin + digit.span.last * g.module;
    bool above = digit.place == DigitPlace::ABOVE_CENTRED;
    long long top = above ? g.bars_top : below;
    unsigned align = digit.place == DigitPlace::BELOW_LEFT_ZONE    ? DT_RIGHT
                     : digit.place == DigitPlace::BELOW_RIGHT_ZONE ? DT_LEFT
                                                                   : DT_CENTER;
    TextBox box{left, top, right, top + text_height};
    drawing.texts.push_back(text_run(symbol, std::string(1, digit.digit), box, align | DT_TOP | DT_SINGLELINE | DT_NOCLIP));
  }
}

// The one way the layout refuses: the message, and no drawing.
bool refuse(BarcodeSymbol& symbol, const char* message) {
  fail(symbol, RESULT_UNSUPPORTED, message);
  return false;
}

// The hexagons of the record's rows (none before an encoding).
bool hexagon_picture_of(BarcodeSymbol& symbol, std::optional<HexagonPicture>& hexagons) {
  const int width = std::clamp(symbol.width, 0, MAX_MODULES);
  std::array<std::string_view, MAX_ROWS> rows;
  const int count = row_count(symbol);
  for (int r = 0; r < count; ++r) rows[r] = std::string_view(symbol.module_rows[r], width);
  hexagons.emplace();
  if (count == 0) return true;
  std::string refusal = hexagon_picture(std::span(rows).first(count), width, static_cast<int>(hexagon_column_step(symbol)), *hexagons);
  return refusal.empty() || refuse(symbol, refusal.c_str());
}

}  // namespace

std::vector<int> drawn_row_heights(const BarcodeSymbol& symbol) {
  Geometry g = measure(symbol, find_symbology(symbol.symbology), 0, false);
  std::vector<int> heights;
  for (std::size_t r = 0; r + 1 < g.row_edges.size(); ++r)
    heights.push_back(static_cast<int>((g.row_edges[r + 1] - g.row_edges[r]) / g.module));
  return heights;
}

bool lay_out_symbol(BarcodeSymbol& symbol, Drawing& drawing) {
  const Symbology* row = find_symbology(symbol.symbology);
  std::optional<HexagonPicture> hexagons;
  if (hexagonal(row) && !hexagon_picture_of(symbol, hexagons)) return false;
  RetailSymbol retail;
  bool retail_layout = symbol.retail_layout && has_text(symbol) && read_retail_symbol(symbol, retail);
  int text_height = has_text(symbol) ? measure_text(symbol, data_text(symbol)).height : 0;
  bool banded = retail_layout || hexagons || text_band(symbol, row_heights_of(symbol, row));
  Geometry g = measure(symbol, row, banded ? text_height : 0, retail_layout, hexagons ? &*hexagons : nullptr);
  if (!picture_size_in_range(g.width, g.height)) return refuse(symbol, SIZE_MESSAGE);
  if (rotates(symbol.rotate_angle)) {
    TurnedFrame frame = turned_frame(g.width, g.height, symbol.rotate_angle);
    if (!picture_size_in_range(frame.width, frame.height)) return refuse(symbol, SIZE_MESSAGE);
  }

  drawing = {g.width, g.height, symbol.back_color, symbol.transparent_back, symbol.rotate_angle,
             symbol.resolution > 0 ? symbol.resolution : DEFAULT_RESOLUTION, {}, {}, std::nullopt};
  if (hexagons) {
    drawing.hexagons = HexagonShapes{g.margin, g.bars_top, std::move(*hexagons), symbol.fore_color};
  } else if (retail_layout) {
    add_retail_bars(symbol, retail, g, text_height, drawing);
  } else {
    add_module_rows(symbol, g, drawing);
  }
  add_separators(symbol, g, drawing);
  clip_to_middle(g, drawing);
  add_border(symbol, g, drawing);
  if (retail_layout) {
    add_retail_digits(symbol, retail, g, text_height, drawing);
  } else if (has_text(symbol)) {
    add_plain_text(symbol, g, text_height, drawing);
  }
  return true;
}
