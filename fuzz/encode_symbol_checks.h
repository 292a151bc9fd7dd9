// The check an accepted symbol's module rows must pass, by the symbology
// encoded: the 2D symbols' codewords read back and checked by their
// Reed-Solomon codes, the check characters of Code 128 and EAN/UPC. Other
// symbologies have none here.
#pragma once

#include <string>

#include "engine/symbology.h"
#include "tests/support/codeword_readers/aztec_reader.h"
#include "tests/support/codeword_readers/datamatrix_reader.h"
#include "tests/support/codeword_readers/linear_checks.h"
#include "tests/support/codeword_readers/maxicode_reader.h"
#include "tests/support/codeword_readers/pdf417_reader.h"
#include "tests/support/codeword_readers/qr_reader.h"

namespace encode_fuzz {

// The empty text when the symbol passes, else the fault.
inline std::string symbol_check_fault(int symbology, const codeword_readers::SymbolRows& rows) {
  using namespace codeword_readers;
  switch (symbology) {
    case SYMBOLOGY_QR:
    case SYMBOLOGY_MICRO_QR: return read_qr(rows).fault;
    case SYMBOLOGY_DATAMATRIX: return read_datamatrix(rows).fault;
    case SYMBOLOGY_PDF417:
    case SYMBOLOGY_PDF417_TRUNCATED: return read_pdf417(rows).fault;
    case SYMBOLOGY_MICRO_PDF417: return read_micropdf417(rows).fault;
    case SYMBOLOGY_MAXICODE: return read_maxicode(rows).fault;
    case SYMBOLOGY_AZTEC: return read_aztec(rows).fault;
    case SYMBOLOGY_AZTEC_RUNE: return read_aztec_rune(rows).fault;
    case SYMBOLOGY_CODE128:
    case SYMBOLOGY_CODE128B:
    case SYMBOLOGY_EAN128:
    case SYMBOLOGY_NVE18: return code128_check_fault(rows);
    case SYMBOLOGY_EAN:
    case SYMBOLOGY_ISBN: return ean_check_fault(rows, true);
    case SYMBOLOGY_UPCA: return ean_check_fault(rows, false);
    case SYMBOLOGY_UPCE: return upce_check_fault(rows);
    default: return {};
  }
}

}  // namespace encode_fuzz
