// The bit stream of a symbol and its codewords: the ECI designator, FNC1,
// the segments, the terminator and the padding; then the error correction
// codewords of each block and their interleaving.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/matrix/qr/qr_form.h"
#include "engine/matrix/qr/qr_segmentation.h"

// The bits FNC1 in the first position takes (GS1 data), beside the
// segmentation's.
int qr_fnc1_bits(const QrText& text);

// The data codewords: the bit stream (each set's designator before its
// segments, FNC1 after the first designator), terminated and padded to the
// form's data capacity, which must hold FNC1 and the segments. A short last
// codeword (M1, M3) holds its 4 bits in the high half.
std::vector<std::uint8_t> qr_data_codewords(const QrText& text, const QrSegmentation& segmentation,
                                            const QrForm& form);

// Data and error correction codewords in the order they are placed: the
// data codewords of the blocks interleaved, then their error correction
// codewords interleaved.
std::vector<std::uint8_t> qr_final_codewords(const std::vector<std::uint8_t>& data, const QrForm& form);
