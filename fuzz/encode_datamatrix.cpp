// Fuzzes Data Matrix, square, rectangular and DMRE, its codewords read back
// and checked through the C interface: any data and settings, and every
// promise of fuzz/encode_fuzz_input.h kept.
#include "fuzz/encode_families.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return encode_fuzz::fuzz_family("datamatrix", data, size);
}
