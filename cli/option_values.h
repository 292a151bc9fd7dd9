// Conversions of option values into numbers, colours and record texts. Each
// returns a usage error that the caller prefixes with the option as typed.
#pragma once

#include <cstddef>
#include <string>

#include "cli/options.h"
#include "platform/win_types.h"

// A decimal 32-bit signed integer.
UsageError parse_int32(const char* value, int& out);

// Six hex digits RRGGBB into a COLORREF (0x00BBGGRR).
UsageError parse_rgb_colour(const char* value, COLORREF& out);

// UTF-8 text converted to Windows-1252 into a text field of the given
// capacity (terminator included).
UsageError parse_ansi_text(const char* value, char* field, std::size_t capacity);

// Well-formed UTF-8 of at most `most` bytes.
UsageError parse_utf8_text(const char* value, std::string& out, std::size_t most);

// Hex digit pairs, one byte 00 to FF each, at most `most` bytes.
UsageError parse_hex_bytes(const char* value, std::string& bytes, std::size_t most);
