// Range reduction plus short series: Cody-Waite reduction with split
// constants so the reduced argument keeps its precision, then Taylor
// polynomials evaluated by Horner's rule over a range small enough that the
// truncation error is far below one unit in the last place.
#include "tools/sounds/stable_math.h"

#include <cmath>
#include <limits>

namespace drift::tools::stable {
namespace {

// pi/2 split into a part with trailing zero bits and the rest, so k * kHalfPiHi is exact.
constexpr double kHalfPiHi = 1.57079632673412561417e+00;
constexpr double kHalfPiLo = 6.07710050650619224932e-11;
constexpr double kTwoOverPi = 0.63661977236758134308;
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kInvLn2 = 1.44269504088896338700;

// sin(r) for |r| <= pi/4, through the r^17 term (the next is below 1e-19).
double sin_series(double r) {
  const double r2 = r * r;
  double sum = 1.0 / 355687428096000.0;  // 1/17!
  sum = sum * -r2 + 1.0 / 1307674368000.0;
  sum = sum * -r2 + 1.0 / 6227020800.0;
  sum = sum * -r2 + 1.0 / 39916800.0;
  sum = sum * -r2 + 1.0 / 362880.0;
  sum = sum * -r2 + 1.0 / 5040.0;
  sum = sum * -r2 + 1.0 / 120.0;
  sum = sum * -r2 + 1.0 / 6.0;
  return r - r * r2 * sum;
}

// cos(r) for |r| <= pi/4, through the r^18 term.
double cos_series(double r) {
  const double r2 = r * r;
  double sum = 1.0 / 6402373705728000.0;  // 1/18!
  sum = sum * -r2 + 1.0 / 20922789888000.0;
  sum = sum * -r2 + 1.0 / 87178291200.0;
  sum = sum * -r2 + 1.0 / 479001600.0;
  sum = sum * -r2 + 1.0 / 3628800.0;
  sum = sum * -r2 + 1.0 / 40320.0;
  sum = sum * -r2 + 1.0 / 720.0;
  sum = sum * -r2 + 1.0 / 24.0;
  return 1.0 - r2 * 0.5 + r2 * r2 * sum;
}

// The quadrant k (mod 4) and the rest r of x = k * pi/2 + r, |r| <= pi/4.
int reduce_quadrant(double x, double& r) {
  const double k = std::nearbyint(x * kTwoOverPi);
  r = (x - k * kHalfPiHi) - k * kHalfPiLo;
  const long long whole = static_cast<long long>(k);
  return static_cast<int>(((whole % 4) + 4) % 4);
}

}  // namespace

double sin(double x) {
  double r = 0.0;
  switch (reduce_quadrant(x, r)) {
    case 0:
      return sin_series(r);
    case 1:
      return cos_series(r);
    case 2:
      return -sin_series(r);
    default:
      return -cos_series(r);
  }
}

double cos(double x) {
  double r = 0.0;
  switch (reduce_quadrant(x, r)) {
    case 0:
      return cos_series(r);
    case 1:
      return -sin_series(r);
    case 2:
      return -cos_series(r);
    default:
      return sin_series(r);
  }
}

double tan(double x) {
  return sin(x) / cos(x);
}

double exp(double x) {
  if (x != x)
    return x;
  if (x > 709.78)
    return std::numeric_limits<double>::infinity();
  if (x < -745.2)
    return 0.0;
  const double k = std::nearbyint(x * kInvLn2);
  const double r = (x - k * kLn2Hi) - k * kLn2Lo;  // |r| <= ln2 / 2
  // Horner over 1/n! from 13 down to 0.
  constexpr double kInverseFactorials[] = {1.0,
                                           1.0,
                                           1.0 / 2.0,
                                           1.0 / 6.0,
                                           1.0 / 24.0,
                                           1.0 / 120.0,
                                           1.0 / 720.0,
                                           1.0 / 5040.0,
                                           1.0 / 40320.0,
                                           1.0 / 362880.0,
                                           1.0 / 3628800.0,
                                           1.0 / 39916800.0,
                                           1.0 / 479001600.0,
                                           1.0 / 6227020800.0};
  double poly = kInverseFactorials[13];
  for (int n = 12; n >= 0; --n)
    poly = poly * r + kInverseFactorials[n];
  return std::ldexp(poly, static_cast<int>(k));
}

double log(double x) {
  if (!(x > 0.0))
    return x == 0.0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
  if (x == std::numeric_limits<double>::infinity())
    return x;
  int e = 0;
  double m = std::frexp(x, &e);  // exact: m in [0.5, 1)
  if (m < 0.70710678118654752440) {
    m *= 2.0;
    --e;
  }
  // ln m = 2 atanh(s) with s = (m - 1) / (m + 1), |s| <= 0.172.
  const double s = (m - 1.0) / (m + 1.0);
  const double s2 = s * s;
  double sum = 1.0 / 23.0;
  for (int n = 21; n >= 1; n -= 2)
    sum = sum * s2 + 1.0 / n;
  const double ln_m = 2.0 * s * sum;
  return e * kLn2Hi + (ln_m + e * kLn2Lo);
}

double tanh(double x) {
  if (x > 20.0)
    return 1.0;
  if (x < -20.0)
    return -1.0;
  const double e2 = exp(2.0 * x);
  return (e2 - 1.0) / (e2 + 1.0);
}

double pow(double base, double y) {
  return exp(y * log(base));
}

}  // namespace drift::tools::stable
