// The optimal segmentation: the character set and mode of every character
// chosen so that the segments, with their headers and the ECI designators
// between sets, take the fewest bits in one class of versions.
#pragma once

#include <vector>

#include "engine/matrix/qr/qr_characters.h"

struct QrSegment {
  int charset;  // the text's set the segment is read in
  QrMode mode;
  int first;    // the index of its first character
  int count;    // its characters
};

struct QrSegmentation {
  std::vector<QrSegment> segments;
  int bits = 0;  // the segments' bits with their headers and designators
};

// False when a character has no mode in the class (a letter in M1, a byte
// in M2, a kanji in M1 or M2). Time and memory grow with the characters:
// the caller keeps them within what the class can hold.
bool qr_segment(const QrText& text, int mode_class, QrSegmentation& out);

// True when every character has a mode in the class.
bool qr_class_has_modes_for(const QrText& text, int mode_class);

// The most characters a symbol of the class can hold (all digits).
constexpr int qr_class_max_characters(int mode_class) {
  return SIXTHS * qr_class_max_data_bits(mode_class) / qr_character_cost[QR_NUMERIC];
}
