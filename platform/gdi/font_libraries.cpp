/*
 * Gives the drawing surface its FreeType and fontconfig entry points as tables of function
 * pointers. Each library is opened with dlopen on the first request, and each entry is then looked
 * up by name with dlsym. A table handed over through use_linked_font_libraries is returned in
 * place of loading. Each accessor keeps its table and a flag in function-local statics that are
 * initialised once, so one failed load or bind means null on every later call.
 */
#include "platform/gdi/font_libraries.h"

#include <dlfcn.h>

namespace {

// The libraries' ABI versions, as the run-time packages install them.
constexpr char FREETYPE_LIBRARY[] = "libfreetype.so.6";
constexpr char FONTCONFIG_LIBRARY[] = "libfontconfig.so.1";

template <class Function>
bool bind(void* library, const char* name, Function& entry) {
  // A symbol that is not found stores null here as well as returning false.
  entry = reinterpret_cast<Function>(dlsym(library, name));
  return entry != nullptr;
}

// Each entry under its own name.
#define TX_BIND(library, name) bind(library, #name, to.name)

bool bind_fontconfig(void* fc, FontconfigLibrary& to) {
  // The && chain stops at the first missing symbol, so later entries stay null. The table is then
  // reported as not loaded, never as half usable.
  return TX_BIND(fc, FcInit) && TX_BIND(fc, FcFini) && TX_BIND(fc, FcPatternCreate) &&
         TX_BIND(fc, FcPatternDestroy) && TX_BIND(fc, FcPatternAddString) && TX_BIND(fc, FcPatternAddInteger) &&
         TX_BIND(fc, FcPatternAddBool) && TX_BIND(fc, FcPatternGetString) && TX_BIND(fc, FcPatternGetInteger) &&
         TX_BIND(fc, FcConfigSubstitute) && TX_BIND(fc, FcDefaultSubstitute) && TX_BIND(fc, FcFontMatch) &&
         TX_BIND(fc, FcWeightFromOpenType) && TX_BIND(fc, FcConfigGetFontDirs) &&
         TX_BIND(fc, FcConfigGetConfigFiles) && TX_BIND(fc, FcStrListNext) && TX_BIND(fc, FcStrListDone);
}

bool bind_freetype(void* ft, FreeTypeLibrary& to) {
  return TX_BIND(ft, FT_Init_FreeType) && TX_BIND(ft, FT_Done_FreeType) && TX_BIND(ft, FT_New_Face) &&
         TX_BIND(ft, FT_Done_Face) && TX_BIND(ft, FT_Get_Sfnt_Table) && TX_BIND(ft, FT_Request_Size) &&
         TX_BIND(ft, FT_Get_Char_Index) && TX_BIND(ft, FT_Load_Glyph) && TX_BIND(ft, FT_GlyphSlot_Embolden) &&
         TX_BIND(ft, FT_GlyphSlot_Oblique) && TX_BIND(ft, FT_Outline_Get_CBox) &&
         TX_BIND(ft, FT_Outline_Translate) && TX_BIND(ft, FT_Outline_Render);
}

#undef TX_BIND

// Loaded once and never unloaded: faces and the font configuration live as
// long as the process.
template <class Library>
bool load(const char* name, bool (*bind_all)(void*, Library&), Library& to) {
  // RTLD_NOW resolves all of the library's references at open, so a missing dependency fails here
  // rather than at a later call. RTLD_LOCAL keeps its symbols out of lookups made for libraries
  // loaded later.
  void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  return library != nullptr && bind_all(library, to);
}

// Tables handed over by a program linked with the libraries.
const FreeTypeLibrary* linked_freetype = nullptr;
const FontconfigLibrary* linked_fontconfig = nullptr;

}  // namespace

// Either pointer may be null, and a null one leaves that library to be loaded on demand.
void use_linked_font_libraries(const FreeTypeLibrary* freetype, const FontconfigLibrary* fontconfig) {
  linked_freetype = freetype;
  linked_fontconfig = fontconfig;
}

const FreeTypeLibrary* freetype_library() {
  // Checked before the statics, so a table handed over later wins even after the library was
  // loaded.
  if (linked_freetype != nullptr) return linked_freetype;
  static FreeTypeLibrary library{};
  // The load runs once, on the first call that gets this far.
  static const bool loaded = load(FREETYPE_LIBRARY, bind_freetype, library);
  return loaded ? &library : nullptr;
}

const FontconfigLibrary* fontconfig_library() {
  if (linked_fontconfig != nullptr) return linked_fontconfig;
  static FontconfigLibrary library{};
  static const bool loaded = load(FONTCONFIG_LIBRARY, bind_fontconfig, library);
  return loaded ? &library : nullptr;
}
