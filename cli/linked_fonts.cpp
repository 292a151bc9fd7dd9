/*
 * Registers FreeType and Fontconfig functions linked into this program with the font code. Two
 * tables hold pointers to these functions, and use_linked_fonts passes both tables through
 * use_linked_font_libraries.
 */
#include "cli/linked_fonts.h"

#include "platform/gdi/font_libraries.h"

namespace {

// The designated initializers name each field after the library function it holds. If a field's
// pointer type does not match that function's signature, the build fails.
const FreeTypeLibrary LINKED_FREETYPE = {
    .FT_Init_FreeType = &::FT_Init_FreeType,
    .FT_Done_FreeType = &::FT_Done_FreeType,
    .FT_New_Face = &::FT_New_Face,
    .FT_Done_Face = &::FT_Done_Face,
    .FT_Get_Sfnt_Table = &::FT_Get_Sfnt_Table,
    .FT_Request_Size = &::FT_Request_Size,
    .FT_Get_Char_Index = &::FT_Get_Char_Index,
    .FT_Load_Glyph = &::FT_Load_Glyph,
    .FT_GlyphSlot_Embolden = &::FT_GlyphSlot_Embolden,
    .FT_GlyphSlot_Oblique = &::FT_GlyphSlot_Oblique,
    .FT_Outline_Get_CBox = &::FT_Outline_Get_CBox,
    .FT_Outline_Translate = &::FT_Outline_Translate,
    .FT_Outline_Render = &::FT_Outline_Render,
};

const FontconfigLibrary LINKED_FONTCONFIG = {
    .FcInit = &::FcInit,
    .FcFini = &::FcFini,
    .FcPatternCreate = &::FcPatternCreate,
    .FcPatternDestroy = &::FcPatternDestroy,
    .FcPatternAddString = &::FcPatternAddString,
    .FcPatternAddInteger = &::FcPatternAddInteger,
    .FcPatternAddBool = &::FcPatternAddBool,
    .FcPatternGetString = &::FcPatternGetString,
    .FcPatternGetInteger = &::FcPatternGetInteger,
    .FcConfigSubstitute = &::FcConfigSubstitute,
    .FcDefaultSubstitute = &::FcDefaultSubstitute,
    .FcFontMatch = &::FcFontMatch,
    .FcWeightFromOpenType = &::FcWeightFromOpenType,
    .FcConfigGetFontDirs = &::FcConfigGetFontDirs,
    .FcConfigGetConfigFiles = &::FcConfigGetConfigFiles,
    .FcStrListNext = &::FcStrListNext,
    .FcStrListDone = &::FcStrListDone,
};

}  // namespace

// Both tables are constants at namespace scope and so have static storage; the pointers passed
// stay valid for the whole run of the program.
void use_linked_fonts() { use_linked_font_libraries(&LINKED_FREETYPE, &LINKED_FONTCONFIG); }
