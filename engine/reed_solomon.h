// Reed-Solomon codes over a finite field: GF(2^m) given by its primitive
// polynomial, or a prime field GF(p) given by a primitive element. Every
// symbology that protects its codewords this way (QR Code, Data Matrix,
// PDF417, MaxiCode, Aztec, Australia Post) names its field and the first
// root of its generator, and shares the arithmetic below.
//
// Symbols are ints in 0 .. size - 1. Polynomials are stored highest power
// first, as codewords are transmitted.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace reed_solomon {

// GF(2^Bits) with the given primitive polynomial (its x^Bits term
// included, e.g. 0x11D for x^8 + x^4 + x^3 + x^2 + 1); the primitive element
// is 2. Sums are exclusive ors; products go through logarithms.
template <int Bits, int Polynomial>
struct BinaryField {
  static constexpr int size = 1 << Bits;
  static_assert(Polynomial >= size && Polynomial < 2 * size, "the polynomial must have degree Bits");

  struct Tables {
    std::array<std::uint16_t, size> log{};
    std::array<std::uint16_t, 2 * size> exp{};  // doubled: a sum of two logs needs no reduction
  };

  static constexpr Tables build_tables() {
    Tables t{};
    int value = 1;
    for (int k = 0; k < size - 1; ++k) {
      t.exp[k] = static_cast<std::uint16_t>(value);
      t.exp[k + size - 1] = static_cast<std::uint16_t>(value);
      t.log[value] = static_cast<std::uint16_t>(k);
      value <<= 1;
      if (value & size) value ^= Polynomial;
    }
    return t;
  }
  static constexpr Tables tables = build_tables();

  static constexpr int add(int a, int b) { return a ^ b; }
  static constexpr int subtract(int a, int b) { return a ^ b; }
  static constexpr int negate(int a) { return a; }
  static constexpr int multiply(int a, int b) {
    if (a == 0 || b == 0) return 0;
    return tables.exp[tables.log[a] + tables.log[b]];
  }
  // The primitive element to the power k, k >= 0.
  static constexpr int power(int k) { return tables.exp[k % (size - 1)]; }
};

// GF(Prime) with the primitive element Primitive: sums and products modulo
// the prime.
template <int Prime, int Primitive>
struct PrimeField {
  static constexpr int size = Prime;

  static constexpr int add(int a, int b) { return (a + b) % Prime; }
  static constexpr int subtract(int a, int b) { return (a - b + Prime) % Prime; }
  static constexpr int negate(int a) { return (Prime - a) % Prime; }
  static constexpr int multiply(int a, int b) { return static_cast<int>(static_cast<long long>(a) * b % Prime); }
  static constexpr int power(int k) {
    long long result = 1;
    long long base = Primitive;
    for (int e = k % (Prime - 1); e > 0; e >>= 1) {
      if (e & 1) result = result * base % Prime;
      base = base * base % Prime;
    }
    return static_cast<int>(result);
  }
};

// The fields the symbologies use.
using Gf16 = BinaryField<4, 0x13>;        // Aztec mode message
using Gf64 = BinaryField<6, 0x43>;        // Aztec, MaxiCode, Australia Post
using Gf256Qr = BinaryField<8, 0x11D>;    // QR Code
using Gf256 = BinaryField<8, 0x12D>;      // Data Matrix, Aztec
using Gf1024 = BinaryField<10, 0x409>;    // Aztec
using Gf4096 = BinaryField<12, 0x1069>;   // Aztec
using Gf929 = PrimeField<929, 3>;         // PDF417, MicroPDF417

// The generator polynomial (x - a^first)(x - a^(first+1)) ... of degree
// count, highest power first (its leading coefficient is 1).
template <class Field>
constexpr void build_generator(int count, int first_root, std::span<int> out) {
  out[0] = 1;
  for (int i = 1; i <= count; ++i) out[i] = 0;
  for (int i = 0; i < count; ++i) {
    int root = Field::power(first_root + i);
    // Multiply the first i + 1 coefficients by (x - root).
    for (int j = i + 1; j >= 1; --j) out[j] = Field::subtract(out[j], Field::multiply(out[j - 1], root));
  }
}

template <class Field>
std::vector<int> generator(int count, int first_root) {
  std::vector<int> g(count + 1);
  build_generator<Field>(count, first_root, g);
  return g;
}

// A generator of a fixed degree, built at compile time.
template <class Field, int Count, int FirstRoot>
constexpr std::array<int, Count + 1> fixed_generator() {
  std::array<int, Count + 1> g{};
  build_generator<Field>(Count, FirstRoot, g);
  return g;
}

// The check symbols of data for a generator of a fixed degree over a
// binary field of at most 256 elements, equal to check_symbols with
// fixed_generator<Field, Count, FirstRoot>(): every element's products with
// the generator's coefficients are tabled at compile time, so each data
// symbol costs a row of exclusive ors.
template <class Field, int Count, int FirstRoot>
struct FixedCode {
  static_assert(Field::size <= 256 && requires { Field::tables; }, "a binary field of at most 8 bits");

  // products[f][j]: f times the coefficient of x^(Count - 1 - j).
  static constexpr auto products = [] {
    const auto g = fixed_generator<Field, Count, FirstRoot>();
    std::array<std::array<std::uint8_t, Count>, Field::size> table{};
    for (int f = 0; f < Field::size; ++f)
      for (int j = 0; j < Count; ++j) table[f][j] = static_cast<std::uint8_t>(Field::multiply(f, g[j + 1]));
    return table;
  }();

  template <class Symbol>
  static void check_symbols(std::span<const Symbol> data, std::span<Symbol> out) {
    std::array<std::uint8_t, Count + 1> remainder{};  // the last one stays 0, shifted in
    for (Symbol d : data) {
      const std::array<std::uint8_t, Count>& row = products[static_cast<std::uint8_t>(d) ^ remainder[0]];
      for (int j = 0; j < Count; ++j) remainder[j] = remainder[j + 1] ^ row[j];
    }
    for (int j = 0; j < Count; ++j) out[j] = static_cast<Symbol>(remainder[j]);
  }
};

// The check symbols of data for the generator g (of degree g.size() - 1):
// the remainder of data(x) * x^n divided by g(x), negated so that data
// followed by the check symbols is a multiple of g. out holds n symbols,
// highest power first. Works for any integral symbol type.
template <class Field, class Symbol>
void check_symbols(std::span<const int> g, std::span<const Symbol> data, std::span<Symbol> out) {
  const std::size_t n = g.size() - 1;
  std::vector<int> remainder(n, 0);
  if constexpr (requires { Field::tables; }) {
    // In GF(2^m) every step multiplies the generator by one factor: its
    // coefficients' logarithms are taken once (-1 for a zero coefficient).
    std::vector<int> g_log(n + 1);
    for (std::size_t j = 0; j <= n; ++j) g_log[j] = g[j] == 0 ? -1 : Field::tables.log[g[j]];
    auto product = [&](int factor_log, std::size_t j) {
      return g_log[j] < 0 ? 0 : static_cast<int>(Field::tables.exp[factor_log + g_log[j]]);
    };
    for (Symbol d : data) {
      const int factor = static_cast<int>(d) ^ remainder[0];
      if (factor == 0) {
        for (std::size_t j = 0; j + 1 < n; ++j) remainder[j] = remainder[j + 1];
        remainder[n - 1] = 0;
        continue;
      }
      const int factor_log = Field::tables.log[factor];
      for (std::size_t j = 0; j + 1 < n; ++j) remainder[j] = remainder[j + 1] ^ product(factor_log, j + 1);
      remainder[n - 1] = product(factor_log, n);
    }
  } else {
    for (Symbol d : data) {
      int factor = Field::add(static_cast<int>(d), remainder[0]);
      for (std::size_t j = 0; j + 1 < n; ++j)
        remainder[j] = Field::subtract(remainder[j + 1], Field::multiply(factor, g[j + 1]));
      remainder[n - 1] = Field::negate(Field::multiply(factor, g[n]));
    }
  }
  for (std::size_t j = 0; j < n; ++j) out[j] = static_cast<Symbol>(Field::negate(remainder[j]));
}

// True when the whole codeword (data and check symbols, highest power first)
// vanishes at the count roots a^first_root ...: what a reader checks before
// it corrects anything.
template <class Field, class Symbol>
bool syndromes_vanish(std::span<const Symbol> codeword, int count, int first_root) {
  for (int i = 0; i < count; ++i) {
    int root = Field::power(first_root + i);
    int value = 0;
    for (Symbol c : codeword) value = Field::add(Field::multiply(value, root), static_cast<int>(c));
    if (value != 0) return false;
  }
  return true;
}

}  // namespace reed_solomon
