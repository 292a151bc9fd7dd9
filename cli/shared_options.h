// The options several commands share, declared once so that an option has
// the same short name, value and help in every command.
#pragma once

#include "cli/options.h"

// NAME|N: the value is a symbology's name or its number, both of which any_symbology resolves.
inline constexpr OptionSpec SYMBOLOGY_OPTION = {
    's', "symbology", "NAME|N", "symbology by name or number ('tresslin\nsymbologies' lists them)"};
inline constexpr OptionSpec DATA_OPTION = {'d', "data", "TEXT",
                                           "the text to encode, UTF-8 (linear symbologies: at\nmost 99 characters of Windows-1252)"};
// A 0 in place of the short letter gives the option only its long form, as here for --whitespace.
inline constexpr OptionSpec WHITESPACE_OPTION = {0, "whitespace", "N",
                                                 "quiet zone left and right, in modules (default 20)"};
inline constexpr OptionSpec BORDER_OPTION = {0, "border", "N", "border width around the symbol, in modules"};
inline constexpr OptionSpec ROTATE_OPTION = {0, "rotate", "DEG", "turn the picture DEG degrees counter-clockwise"};
inline constexpr OptionSpec CHAR_SIZE_OPTION = {0, "char-size", "N",
                                                "font height of the text in pixels; 0 draws no text"};
// The help states the limits (31 for the font, 15 for prefix and suffix), so a change to those
// limits must be made in this text too.
inline constexpr OptionSpec FONT_OPTION = {0, "font", "NAME", "font face of the text (default arial; at most 31)"};
inline constexpr OptionSpec PREFIX_OPTION = {0, "prefix", "TEXT", "text drawn before the data (at most 15)"};
inline constexpr OptionSpec SUFFIX_OPTION = {0, "suffix", "TEXT", "text drawn after the data (at most 15)"};
// Colours are six hex digits, red first, as the RRGGBB value name shows.
inline constexpr OptionSpec FG_OPTION = {0, "fg", "RRGGBB", "colour of the bars and the text (default 000000)"};
inline constexpr OptionSpec BG_OPTION = {0, "bg", "RRGGBB", "colour of the background (default FFFFFF)"};
// register and unregister take it to choose the module whose entry points they run.
inline constexpr OptionSpec MODULE_OPTION = {'m', "module", "PATH",
                                             "use the module at PATH instead of the registered one"};
// A null value name marks a flag that takes no value, as with --all in the symbologies command.
inline constexpr OptionSpec JSON_OPTION = {'j', "json", nullptr, "print JSON instead of text"};
