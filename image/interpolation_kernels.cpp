// The filter kernels of interpolated sampling: weight of a pixel at a signed
// distance x from the sampled position, and the Bessel function of the first
// kind of order 1 that the Bessel kernel is built from.
#include <cmath>
#include <cstddef>
#include <iterator>

#include "image/tximage.h"

namespace {

// Weight functions for TxImage's interpolation kernels, each taking a pixel's signed distance from
// the sampled position. Most return zero outside a fixed support, but sinc, Blackman and Gaussian
// have no cutoff here. The Bessel kernel is built on an order-1 Bessel function. Below 8 in
// magnitude that function is x times a rational function of x²; from 8 up it uses a sine/cosine
// form corrected by two rational functions of (8/x)². The polynomials are evaluated in double
// precision and narrowed to float.
constexpr float PI = 3.1415927f;

// Rational approximations of the Bessel function J1, lowest power first.
constexpr double J1_NUMERATOR[] = {5.811993540016061e20, -6.672106568924916e19, 2.3164335806340024e18,
                                   -3.588817569910106e16, 290879526383477.56, -1322983480332.1265,
                                   3413234182.3017006, -4695753.530642996, 2701.1227108923235};
constexpr double J1_DENOMINATOR[] = {1.1623987080032122e21, 1.185770712190321e19, 6.092061398917522e16,
                                     208166122130760.75, 524371026216.76495, 1013863514.358674,
                                     1501793.5949985855, 1606.9315734814877, 1};
constexpr double P1_NUMERATOR[] = {35224.66491336798, 62758.84524716128, 31353.963110915956,
                                   4985.4832060594335, 211.15291828539623, 1.2571716929145342};
constexpr double P1_DENOMINATOR[] = {35224.66491336798, 62694.34695935605, 31240.406381904104,
                                     4930.396490181089, 203.07751891347593, 1};
constexpr double Q1_NUMERATOR[] = {351.17519143035526, 721.0391804904475, 425.98730116544425,
                                   83.18989576738508, 4.568171629551227, 0.03532840052740124};
constexpr double Q1_DENOMINATOR[] = {7491.737417180912, 15414.177339265098, 9152.231701516992,
                                     1811.1867005523513, 103.81875854621337, 1};
static_assert(std::size(J1_NUMERATOR) == 9 && std::size(J1_DENOMINATOR) == 9);
static_assert(std::size(P1_NUMERATOR) == 6 && std::size(P1_DENOMINATOR) == 6);
static_assert(std::size(Q1_NUMERATOR) == 6 && std::size(Q1_DENOMINATOR) == 6);

// Horner's rule from the highest coefficient down.
template <size_t N>
double polynomial(const double (&coefficients)[N], double x) {
  double value = coefficients[N - 1];
  // The post-decrement test visits i from N − 2 down to 0 without wrapping the unsigned index; for
  // N = 3 this gives (c2·x + c1)·x + c0.
  for (size_t i = N - 1; i-- > 0;) value = value * x + coefficients[i];
  return value;
}

// One N is deduced for both tables, so the numerator and denominator must have the same length.
template <size_t N>
double ratio(const double (&numerator)[N], const double (&denominator)[N], double x) {
  return polynomial(numerator, x) / polynomial(denominator, x);
}

// Truncated cube (t₊³); the B-spline is a weighted difference of these shifted terms.
float cube_if_positive(float t) { return t > 0 ? t * t * t : 0.0f; }

}  // namespace

// The half-open interval puts a distance of exactly −0.5 inside and +0.5 outside, so a point
// halfway between two pixels is weighed once.
float TxImage::KernelBox(float x) { return x >= -0.5f && x < 0.5f ? 1.0f : 0.0f; }

float TxImage::KernelLinear(float x) { return x >= -1.0f && x < 1.0f ? 1.0f - std::fabs(x) : 0.0f; }

float TxImage::KernelBSpline(float x) {
  // For x > 2 the four cubes cancel only in exact arithmetic, so zero is returned before float
  // rounding can leave a residue; for x ≤ −2 every term is already zero. At x = 0 the sum is (8 −
  // 4)/6 ≈ 0.667.
  if (x > 2.0f) return 0.0f;
  return (cube_if_positive(x + 2) - 4 * cube_if_positive(x + 1) + 6 * cube_if_positive(x) -
          4 * cube_if_positive(x - 1)) /
         6;
}

float TxImage::KernelCubic(float x) {
  const float t = std::fabs(x);
  // Same as KernelGeneralizedCubic with a = −1.
  if (t < 1) return 1 - 2 * t * t + t * t * t;
  if (t < 2) return 4 - 8 * t + 5 * t * t - t * t * t;
  return 0;
}

float TxImage::KernelGeneralizedCubic(float x, float a) {
  const float t = std::fabs(x);
  if (t < 1) return (a + 2) * t * t * t - (a + 3) * t * t + 1;
  if (t < 2) return a * t * t * t - 5 * a * t * t + 8 * a * t - 4 * a;
  return 0;
}

float TxImage::KernelLanczosSinc(float x, float r) {
  // The product of a sinc stretched by r (the window) and a plain sinc. For x = 0.5 and r = 2:
  // (0.7071 / 0.7854) × (1 / 1.5708) ≈ 0.573.
  if (std::fabs(x) > r) return 0;
  if (x == 0) return 1;
  const float window = PI * x / r;
  const float lobe = PI * x;
  return std::sin(window) / window * (std::sin(lobe) / lobe);
}

float TxImage::KernelHermite(float x) {
  if (x >= -1 && x < 0) return (-2 * x - 3) * x * x + 1;
  if (x >= 0 && x < 1) return (2 * x - 3) * x * x + 1;
  return 0;
}

float TxImage::KernelHamming(float x) {
  if (x >= -1 && x < 0) return 0.92f * (-2 * x - 3) * x * x + 1;
  if (x >= 0 && x < 1) return 0.92f * (2 * x - 3) * x * x + 1;
  return 0;
}

float TxImage::KernelSinc(float x) {
  if (x == 0) return 1;
  return std::sin(PI * x) / (PI * x);
}

float TxImage::KernelBlackman(float x) {
  return 0.42f + 0.5f * std::cos(PI * x) + 0.08f * std::cos(2 * PI * x);
}

float TxImage::KernelBessel(float x) {
  // The limit of J1(πx)/(2x) as x → 0, since J1(z) ≈ z/2 near zero.
  if (x == 0) return PI / 4;
  return KernelBessel_Order1(PI * x) / (2 * x);
}

float TxImage::KernelGaussian(float x) { return std::exp(-2.0f * x * x) * 0.7978846f; }

float TxImage::KernelQuadratic(float x) {
  if (x >= -1.5f && x < -0.5f) return 0.5f * (x + 1.5f) * (x + 1.5f);
  if (x >= -0.5f && x < 0.5f) return 0.75f - x * x;
  if (x >= 0.5f && x < 1.5f) return 0.5f * (x - 1.5f) * (x - 1.5f);
  return 0;
}

float TxImage::KernelMitchell(float x) {
  const float t = std::fabs(x);
  if (t < 1) return 1.1666666f * t * t * t - 2 * t * t + 0.8888889f;
  if (t < 2) return -0.3888889f * t * t * t + 2 * t * t - 3.3333333f * t + 1.7777778f;
  return 0;
}

float TxImage::KernelCatrom(float x) {
  const float t = std::fabs(x);
  if (t < 1) return 0.5f * (3 * t * t * t - 5 * t * t + 2);
  if (t < 2) return 0.5f * (-t * t * t + 5 * t * t - 8 * t + 4);
  return 0;
}

float TxImage::KernelBessel_J1(float x) {
  // The rational function is evaluated in x², and the caller multiplies by x, so the result is odd
  // in x.
  const double square = static_cast<double>(x) * x;
  return static_cast<float>(ratio(J1_NUMERATOR, J1_DENOMINATOR, square));
}

float TxImage::KernelBessel_P1(float x) {
  // Only called with t ≥ 8, so z is at most 1.
  const double z = 8.0 / x;
  return static_cast<float>(ratio(P1_NUMERATOR, P1_DENOMINATOR, z * z));
}

float TxImage::KernelBessel_Q1(float x) {
  const double z = 8.0 / x;
  return static_cast<float>(ratio(Q1_NUMERATOR, Q1_DENOMINATOR, z * z));
}

float TxImage::KernelBessel_Order1(float x) {
  if (x == 0) return 0;
  const double t = std::fabs(x);
  // The near-zero branch is passed the magnitude and multiplied by the signed x, which keeps J1
  // odd.
  if (t < 8) return x * KernelBessel_J1(static_cast<float>(t));
  const double half_root = 1.0 / std::sqrt(2.0);
  // half_root × (sin t − cos t) equals sin(t − π/4), and half_root × (sin t + cos t) equals cos(t
  // − π/4).
  const double value =
      std::sqrt(2 / (PI * t)) *
      (KernelBessel_P1(static_cast<float>(t)) * half_root * (std::sin(t) - std::cos(t)) +
       8 / t * KernelBessel_Q1(static_cast<float>(t)) * half_root * (std::sin(t) + std::cos(t)));
  // The large-argument form is computed on |x|; negating it for negative x keeps the function odd.
  return static_cast<float>(x < 0 ? -value : value);
}
