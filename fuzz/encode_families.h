// The encoder fuzz targets, one family of symbologies each: fuzz/encode_<name>.cpp
// runs its inputs through run_family_input, and so does the test that
// replays the inputs kept in fuzz/crashers/.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/symbology.h"
#include "engine/symbology_table.h"
#include "fuzz/encode_fuzz_input.h"

namespace encode_fuzz {

inline std::vector<std::int32_t> symbologies_of_kind(SymbolKind kind) {
  std::vector<std::int32_t> numbers;
  for (const Symbology& row : symbology_table())
    if (row.kind == kind) numbers.push_back(row.number);
  return numbers;
}

inline const std::vector<Family>& families() {
  static const std::vector<Family> all = {
      {"linear", symbologies_of_kind(SymbolKind::BARS)},
      {"postal", symbologies_of_kind(SymbolKind::POSTAL)},
      {"qr", {SYMBOLOGY_QR, SYMBOLOGY_MICRO_QR}},
      {"datamatrix", {SYMBOLOGY_DATAMATRIX}},
      {"pdf417", {SYMBOLOGY_PDF417, SYMBOLOGY_PDF417_TRUNCATED, SYMBOLOGY_MICRO_PDF417}},
      {"maxicode", {SYMBOLOGY_MAXICODE}},
      {"aztec", {SYMBOLOGY_AZTEC, SYMBOLOGY_AZTEC_RUNE}},
      {"gs1",
       {SYMBOLOGY_EAN128, SYMBOLOGY_DATABAR, SYMBOLOGY_DATABAR_LIMITED, SYMBOLOGY_DATABAR_EXPANDED,
        SYMBOLOGY_DATABAR_TRUNCATED, SYMBOLOGY_DATABAR_STACKED, SYMBOLOGY_DATABAR_STACKED_OMNI,
        SYMBOLOGY_DATABAR_EXPANDED_STACKED, SYMBOLOGY_QR, SYMBOLOGY_DATAMATRIX, SYMBOLOGY_AZTEC, SYMBOLOGY_PDF417,
        SYMBOLOGY_MICRO_PDF417, SYMBOLOGY_MAXICODE, SYMBOLOGY_CODE16K},
       Family::Gs1::MOSTLY},
  };
  return all;
}

inline const Family* find_family(std::string_view name) {
  for (const Family& family : families())
    if (name == family.name) return &family;
  return nullptr;
}

// The empty text when every promise held for the input, else what broke.
inline std::string run_family_input(const Family& family, std::span<const std::uint8_t> bytes) {
  return run_input(family, bytes);
}

// A target's body: a broken promise is printed and stops the fuzzer.
inline int fuzz_family(std::string_view name, const std::uint8_t* data, std::size_t size) {
  const Family* family = find_family(name);
  const std::string fault = run_family_input(*family, {data, size});
  if (fault.empty()) return 0;
  std::fprintf(stderr, "encode_%s: %s\n", family->name, fault.c_str());
  __builtin_trap();
}

}  // namespace encode_fuzz
