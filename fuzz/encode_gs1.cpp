// Fuzzes GS1 element strings into GS1-128, the DataBar family, Code 16K and
// the 2D symbols with the GS1 setting through the C interface: any data and
// settings, and every promise of fuzz/encode_fuzz_input.h kept.
#include "fuzz/encode_families.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return encode_fuzz::fuzz_family("gs1", data, size);
}
