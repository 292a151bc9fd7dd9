// The compaction of PDF417 and MicroPDF417 data into codewords (ISO/IEC
// 15438): Text Compaction (two values of one of four submodes a codeword),
// Byte Compaction (six bytes in five codewords) and Numeric Compaction (up
// to 44 digits in 15 codewords), and the plan of which byte goes in which
// mode that gives the fewest codewords.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/matrix/pdf417/pdf417_text_submodes.h"

// Mode latch and shift codewords.
constexpr int TEXT_LATCH = 900;       // Text Compaction, upper submode
constexpr int BYTE_LATCH = 901;       // Byte Compaction of any number of bytes
constexpr int NUMERIC_LATCH = 902;
constexpr int BYTE_SHIFT = 913;       // one byte, then Text Compaction again in the same submode
constexpr int BYTE_LATCH_SIXES = 924;  // Byte Compaction of a multiple of six bytes

constexpr int BYTE_GROUP_BYTES = 6;
constexpr int BYTE_GROUP_CODEWORDS = 5;
constexpr int NUMERIC_GROUP_DIGITS = 44;

// Text Compaction is in force at the start of a PDF417 symbol; a
// MicroPDF417 symbol latches into its first mode.
enum class CompactionStart : std::uint8_t { text_in_force, latch_first };

// How one byte of the data is carried.
enum class StepKind : std::uint8_t {
  text,        // a value of the submode, latched to first when another is in force
  text_shift,  // a value of the submode, after a shift to it from the one in force
  byte_shift,  // a byte after BYTE_SHIFT, within Text Compaction
  byte,        // in a run of Byte Compaction
  numeric,     // in a run of Numeric Compaction
};

struct CompactionStep {
  StepKind kind;
  TextSubmode submode = TextSubmode::upper;  // text and text_shift only
};

// The plan with the fewest codewords, one step for each byte.
std::vector<CompactionStep> plan_compaction(std::string_view bytes, CompactionStart start);

// Appends the codewords of the bytes encoded as the plan says. False when
// the plan cannot be followed: a character its step cannot carry, a shift
// the submode in force does not have, or a byte shift after an odd number
// of text values.
bool compact(std::string_view bytes, std::span<const CompactionStep> plan, CompactionStart start,
             std::vector<int>& out);
