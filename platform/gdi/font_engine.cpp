#include "platform/gdi/font_engine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/gdi/font_cache.h"
#include "platform/gdi/font_libraries.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/codepage.h"

namespace {

// The largest character size the component's 16-bit settings can ask for;
// larger requests are drawn at this size.
constexpr long long MAX_FONT_PIXELS = 32767;
// The character height of a font created with height 0 (12 points at 96 dpi).
constexpr double DEFAULT_CHARACTER_PIXELS = 16;
constexpr int BOLD_FROM_WEIGHT = 600;
// FreeType reports span positions as 16-bit values: glyphs are drawn in
// column strips narrower than that.
constexpr long long STRIP_WIDTH = 16384;
// The most glyphs a face keeps; past it the face starts its collection anew.
constexpr std::size_t MOST_KEPT_GLYPHS = 4096;

bool engine_started = false;

// The libraries' entry points, for code that holds a face or the FreeType
// library (fonts), or that has started fontconfig (fontconfig): those exist
// only once the library is loaded.
const FreeTypeLibrary& fonts() { return *freetype_library(); }
const FontconfigLibrary& fontconfig() { return *fontconfig_library(); }

}  // namespace

// A glyph as loaded at one size: its advance and its outline, kept so that
// measuring and drawing a text load each glyph once.
struct Glyph {
  bool found = false;  // false when the glyph could not be loaded as an outline
  long long advance = 0;
  std::vector<FT_Vector> points;
  std::vector<std::remove_pointer_t<decltype(FT_Outline::tags)>> tags;
  std::vector<std::remove_pointer_t<decltype(FT_Outline::contours)>> contours;
  int flags = 0;
};

struct FontFace {
  FT_Face face = nullptr;
  bool synthetic_bold = false;
  bool synthetic_italic = false;
  FT_Long size = 0;  // the em height, in 1/64 pixel, the face is scaled to; 0 before any
  // Glyphs loaded so far, by em height and character.
  std::map<std::pair<FT_Long, char32_t>, Glyph> glyphs;

  FontFace() = default;
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;
  ~FontFace() {
    if (face != nullptr) fonts().FT_Done_Face(face);
  }
};

namespace {

// Every path in a fontconfig string list, which is released.
std::vector<std::string> strings_of(FcStrList* list) {
  std::vector<std::string> strings;
  if (list == nullptr) return strings;
  while (FcChar8* text = fontconfig().FcStrListNext(list)) strings.emplace_back(reinterpret_cast<char*>(text));
  fontconfig().FcStrListDone(list);
  return strings;
}

// FreeType for the rest of the process, fontconfig from the first face the
// font cache does not know, and every face looked up so far (a failed
// lookup is kept as null). Never destroyed: closing the faces and FreeType
// at exit would only cost the process time, and they stay reachable from
// here. Fontconfig, used only when the font cache misses, is finalised at
// exit.
class FontEngine {
 public:
  static FontEngine& instance() {
    static FontEngine& engine = *new FontEngine;
    return engine;
  }

  FT_Library library() const { return library_; }

  FontFace* face(const LOGFONTA& font) {
    int weight = font.lfWeight <= 0 ? FW_NORMAL : std::min<LONG>(font.lfWeight, 1000);
    FaceKey key{lower_case(font.lfFaceName), weight, font.lfItalic != 0};
    auto found = faces_.find(key);
    if (found == faces_.end()) found = faces_.emplace(key, look_up(key)).first;
    return found->second.get();
  }

 private:
  FontEngine() : cache_(FontCache::default_path()) {
    engine_started = true;
    if (freetype_library() != nullptr && fonts().FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }

  static std::string lower_case(const char* name) {
    std::string text(name, strnlen(name, LF_FACESIZE));
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }

  // The face the cache remembers, else the one fontconfig finds (which the
  // cache then keeps for later processes).
  std::unique_ptr<FontFace> look_up(const FaceKey& key) {
    if (library_ == nullptr) return nullptr;
    const auto& [family, weight, italic] = key;
    if (std::optional<CachedFace> cached = cache_.find(key)) {
      if (std::unique_ptr<FontFace> face = open_face(*cached, weight, italic)) return face;
    }
    std::optional<CachedFace> matched = match(key);
    if (!matched) return nullptr;
    std::unique_ptr<FontFace> face = open_face(*matched, weight, italic);
    if (face != nullptr) cache_.store(key, *matched, configuration_paths());
    return face;
  }

  bool start_fontconfig() {
    if (!fontconfig_tried_) {
      fontconfig_tried_ = true;
      fontconfig_ = fontconfig_library() != nullptr && fontconfig().FcInit() == FcTrue;
      // Its configuration is released at exit, where leak checkers look.
      if (fontconfig_) std::atexit([] { fontconfig().FcFini(); });
    }
    return fontconfig_;
  }

  // The closest installed face: fontconfig's aliases map the platform's
  // family names to metric-compatible faces, and an unknown name falls back
  // to the default sans-serif face.
  std::optional<CachedFace> match(const FaceKey& key) {
    if (!start_fontconfig()) return std::nullopt;
    const auto& [family, weight, italic] = key;
    FcPattern* pattern = fontconfig().FcPatternCreate();
    if (pattern == nullptr) return std::nullopt;
    if (!family.empty()) {
      fontconfig().FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    fontconfig().FcPatternAddInteger(pattern, FC_WEIGHT, fontconfig().FcWeightFromOpenType(weight));
    fontconfig().FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    fontconfig().FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    fontconfig().FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    fontconfig().FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* found = fontconfig().FcFontMatch(nullptr, pattern, &result);
    fontconfig().FcPatternDestroy(pattern);
    if (found == nullptr) return std::nullopt;
    std::optional<CachedFace> matched = described(found);
    fontconfig().FcPatternDestroy(found);
    return matched;
  }

  std::optional<CachedFace> described(FcPattern* found) const {
    FcChar8* file = nullptr;
    if (fontconfig().FcPatternGetString(found, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    CachedFace face{reinterpret_cast<const char*>(file), 0, FC_WEIGHT_REGULAR, FC_SLANT_ROMAN};
    fontconfig().FcPatternGetInteger(found, FC_INDEX, 0, &face.index);
    fontconfig().FcPatternGetInteger(found, FC_WEIGHT, 0, &face.weight);
    fontconfig().FcPatternGetInteger(found, FC_SLANT, 0, &face.slant);
    return face;
  }

  // What a change of the installed fonts or of their configuration touches.
  std::vector<std::string> configuration_paths() const {
    std::vector<std::string> paths = strings_of(fontconfig().FcConfigGetFontDirs(nullptr));
    std::vector<std::string> files = strings_of(fontconfig().FcConfigGetConfigFiles(nullptr));
    paths.insert(paths.end(), files.begin(), files.end());
    return paths;
  }

  std::unique_ptr<FontFace> open_face(const CachedFace& found, int weight, bool italic) const {
    auto face = std::make_unique<FontFace>();
    if (fonts().FT_New_Face(library_, found.file.c_str(), found.index, &face->face) != 0) {
      face->face = nullptr;
      return nullptr;
    }
    if (!FT_IS_SCALABLE(face->face) || face->face->units_per_EM == 0) return nullptr;
    face->synthetic_bold = weight >= BOLD_FROM_WEIGHT && found.weight < FC_WEIGHT_DEMIBOLD;
    face->synthetic_italic = italic && found.slant == FC_SLANT_ROMAN;
    return face;
  }

  FT_Library library_ = nullptr;
  bool fontconfig_tried_ = false;
  bool fontconfig_ = false;
  FontCache cache_;
  std::map<FaceKey, std::unique_ptr<FontFace>> faces_;
};

// The face's ascent and descent in font units, as the platform measures a
// cell: the OS/2 table's Windows metrics, else the horizontal header.
std::pair<double, double> cell_in_font_units(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(fonts().FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    return {os2->usWinAscent, os2->usWinDescent};
  }
  if (face->ascender - face->descender > 0) return {face->ascender, -face->descender};
  return {face->units_per_EM * 0.8, face->units_per_EM * 0.2};
}

UINT codepage_of(BYTE charset) {
  return charset == EASTEUROPE_CHARSET ? CP_WINDOWS_1250 : CP_WINDOWS_1252;
}

// Scales the face to an em height of size / 64 pixels; false when it cannot be.
bool set_size(FontFace& face, FT_Long size) {
  if (face.size == size) return true;
  FT_Size_RequestRec request{};
  request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
  request.height = size;
  face.size = 0;
  if (fonts().FT_Request_Size(face.face, &request) != 0) return false;
  face.size = size;
  return true;
}

Glyph loaded_glyph(FontFace& face, FT_Long size, char32_t character) {
  Glyph glyph;
  if (!set_size(face, size)) return glyph;
  FT_UInt index = fonts().FT_Get_Char_Index(face.face, character);
  if (fonts().FT_Load_Glyph(face.face, index, FT_LOAD_NO_BITMAP) != 0) return glyph;
  FT_GlyphSlot slot = face.face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return glyph;
  if (face.synthetic_bold) fonts().FT_GlyphSlot_Embolden(slot);
  if (face.synthetic_italic) fonts().FT_GlyphSlot_Oblique(slot);
  const FT_Outline& outline = slot->outline;
  glyph.found = true;
  glyph.advance = (slot->advance.x + 32) >> 6;
  glyph.points.assign(outline.points, outline.points + outline.n_points);
  glyph.tags.assign(outline.tags, outline.tags + outline.n_points);
  glyph.contours.assign(outline.contours, outline.contours + outline.n_contours);
  glyph.flags = outline.flags;
  return glyph;
}

// The character's glyph at the em height size / 64 pixels, loaded on first use.
const Glyph& glyph_of(FontFace& face, FT_Long size, char32_t character) {
  const auto key = std::make_pair(size, character);
  auto found = face.glyphs.find(key);
  if (found != face.glyphs.end()) return found->second;
  if (face.glyphs.size() >= MOST_KEPT_GLYPHS) face.glyphs.clear();
  return face.glyphs.emplace(key, loaded_glyph(face, size, character)).first->second;
}

COLORREF blend(COLORREF under, COLORREF over, int coverage) {
  auto channel = [coverage](int a, int b) {
    return static_cast<BYTE>((a * (255 - coverage) + b * coverage + 127) / 255);
  };
  return RGB(channel(GetRValue(under), GetRValue(over)), channel(GetGValue(under), GetGValue(over)),
             channel(GetBValue(under), GetBValue(over)));
}

// Where the spans of one strip of a glyph land in the bitmap: span column x
// is bitmap column left + x, scanline y (upwards) is row bottom - 1 - y.
struct SpanTarget {
  Bitmap* bitmap;
  long long left;
  long long bottom;
  COLORREF color;
};

void draw_spans(int y, int count, const FT_Span* spans, void* user) {
  const auto& target = *static_cast<const SpanTarget*>(user);
  int row = static_cast<int>(target.bottom - 1 - y);
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < spans[i].len; ++k) {
      int column = static_cast<int>(target.left + spans[i].x + k);
      if (!target.bitmap->contains(column, row)) continue;
      COLORREF under = target.bitmap->pixel(column, row);
      target.bitmap->set_pixel(column, row, blend(under, target.color, spans[i].coverage));
    }
  }
}

// Rasterises the glyph, its origin at (pen_x, baseline), into the part of
// the bitmap inside clip. Only that part is ever rasterised, so the work is
// bounded by the clip, not by the glyph's size.
void draw_glyph(FT_Library library, const Glyph& glyph, Bitmap& bitmap, long long pen_x,
                long long baseline, const PixelBox& clip, COLORREF color) {
  if (glyph.points.empty()) return;
  // The strips below move the points: they move a copy.
  std::vector<FT_Vector> points = glyph.points;
  FT_Outline outline{};
  outline.n_points = static_cast<decltype(outline.n_points)>(points.size());
  outline.n_contours = static_cast<decltype(outline.n_contours)>(glyph.contours.size());
  outline.points = points.data();
  outline.tags = const_cast<decltype(outline.tags)>(glyph.tags.data());
  outline.contours = const_cast<decltype(outline.contours)>(glyph.contours.data());
  outline.flags = glyph.flags;
  FT_BBox box;
  fonts().FT_Outline_Get_CBox(&outline, &box);
  PixelBox covered{pen_x + (box.xMin >> 6), baseline - ((box.yMax + 63) >> 6),
                   pen_x + ((box.xMax + 63) >> 6), baseline - (box.yMin >> 6)};
  PixelBox visible = intersect(covered, clip);
  if (visible.empty()) return;

  // Scanline 0 becomes the visible box's bottom row; each strip then moves
  // the outline so that span column 0 is the strip's left column.
  fonts().FT_Outline_Translate(&outline, 0, (visible.bottom - baseline) * 64);
  long long shifted_x = 0;
  for (long long left = visible.left; left < visible.right; left += STRIP_WIDTH) {
    long long right = std::min(left + STRIP_WIDTH, visible.right);
    fonts().FT_Outline_Translate(&outline, (pen_x - left - shifted_x) * 64, 0);
    shifted_x = pen_x - left;

    SpanTarget target{&bitmap, left, visible.bottom, color};
    FT_Raster_Params params{};
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = draw_spans;
    params.user = &target;
    params.clip_box = {0, 0, static_cast<FT_Pos>(right - left),
                       static_cast<FT_Pos>(visible.bottom - visible.top)};
    fonts().FT_Outline_Render(library, &outline, &params);
  }
}

void fill_box(Bitmap& bitmap, const PixelBox& box, COLORREF color) {
  for (long long y = box.top; y < box.bottom; ++y) {
    for (long long x = box.left; x < box.right; ++x) {
      bitmap.set_pixel(static_cast<int>(x), static_cast<int>(y), color);
    }
  }
}

}  // namespace

PixelBox intersect(const PixelBox& a, const PixelBox& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

bool TextLine::open(const LOGFONTA& font, std::string_view text) {
  FontEngine& engine = FontEngine::instance();
  face_ = engine.face(font);
  if (face_ == nullptr) return false;
  FT_Face face = face_->face;

  // Height: negative is the character (em) height, positive the cell height.
  auto [cell_ascent, cell_descent] = cell_in_font_units(face);
  double units = face->units_per_EM;
  long long requested = std::clamp<long long>(font.lfHeight, -MAX_FONT_PIXELS, MAX_FONT_PIXELS);
  double em = DEFAULT_CHARACTER_PIXELS;
  if (requested < 0) em = static_cast<double>(-requested);
  if (requested > 0) em = requested * units / (cell_ascent + cell_descent);
  em = std::max(em, 1.0);

  size_ = std::lround(em * 64);
  if (!set_size(*face_, size_)) return false;
  em_ = static_cast<double>(size_) / 64;

  if (requested > 0) {
    ascent_ = static_cast<int>(std::lround(requested * cell_ascent / (cell_ascent + cell_descent)));
    descent_ = static_cast<int>(requested) - ascent_;
  } else {
    ascent_ = static_cast<int>(std::lround(cell_ascent * em / units));
    descent_ = static_cast<int>(std::lround(cell_descent * em / units));
  }
  underline_ = font.lfUnderline != 0;
  underline_thickness_ =
      std::max(1, static_cast<int>(std::lround(face->underline_thickness * em / units)));
  underline_offset_ = static_cast<int>(std::lround(-face->underline_position * em / units)) -
                      underline_thickness_ / 2;

  UINT codepage = codepage_of(font.lfCharSet);
  characters_.clear();
  width_ = 0;
  for (char byte : text) {
    char32_t character = ansi_to_unicode(static_cast<unsigned char>(byte), codepage);
    characters_.push_back(character);
    width_ += glyph_of(*face_, size_, character).advance;
  }
  return true;
}

void TextLine::draw(Bitmap& target, long long x, long long y, const PixelBox& clip,
                    COLORREF color) const {
  PixelBox bounds{0, 0, target.width(), target.height()};
  PixelBox visible = intersect(clip, bounds);
  if (visible.empty()) return;
  FT_Library library = FontEngine::instance().library();
  long long baseline = y + ascent_;
  long long pen = x;
  for (char32_t character : characters_) {
    const Glyph& glyph = glyph_of(*face_, size_, character);
    if (!glyph.found) continue;
    draw_glyph(library, glyph, target, pen, baseline, visible, color);
    pen += glyph.advance;
  }
  if (underline_) {
    long long top = baseline + underline_offset_;
    fill_box(target, intersect({x, top, x + width_, top + underline_thickness_}, visible), color);
  }
}

bool font_engine_running() { return engine_started; }
