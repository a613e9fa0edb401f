// The build-independent elementary functions against the C library across
// the ranges the synthesiser uses and the edges of their range reduction.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tools/sounds/stable_math.h"

namespace drift::tools {
namespace {

// Within a few units in the last place of the library's (near correctly rounded) result.
void expect_close(double got, double want, const char* what, double x) {
  // The floor of 1.0 makes the bound absolute for small results and relative for large ones: about
  // 8.9e-16 when |want| is at most 1, but about 209 for exp(40), which is near 2.35e17.
  const double tolerance = 4.0 * std::numeric_limits<double>::epsilon() * std::max(1.0, std::abs(want));
  EXPECT_NEAR(got, want, tolerance) << what << "(" << x << ")";
}

TEST(StableMath, TrigonometryMatchesAcrossQuadrantsAndLargeArguments) {
  const double pi = stable::kPi;
  // Several values sit on or just past a multiple of pi/4. The double nearest pi is not pi itself,
  // so std::sin gives about 1.2e-16 there, which the absolute floor in expect_close absorbs.
  const double args[] = {
      0.0,        1e-9,        -1e-9,  0.5,  pi / 4, pi / 4 + 1e-12, pi / 2, 3 * pi / 4, pi, -pi, 5 * pi / 4,
      3 * pi / 2, -3 * pi / 2, 2 * pi, -2.5, 100.0,  2 * pi * 539.0, 3386.9, -12345.678, 1e5};
  for (double x : args) {
    expect_close(stable::sin(x), std::sin(x), "sin", x);
    expect_close(stable::cos(x), std::cos(x), "cos", x);
  }
  // The bound here is twice that of expect_close. The steepest arguments are 1.5 and -1.5, where
  // |tan| is about 14.1.
  for (double x : {0.0, 0.3, -0.7, 1.2, 1.5, -1.5, 0.4499 * pi}) {
    const double want = std::tan(x);
    EXPECT_NEAR(stable::tan(x), want,
                8.0 * std::numeric_limits<double>::epsilon() * std::max(1.0, std::abs(want)))
        << "tan(" << x << ")";
  }
}

TEST(StableMath, ExponentialsAndLogarithmsMatchOverTheirRange) {
  // 0.34657 and -0.34658 fall either side of half of ln 2 in magnitude (0.3465736). At -300 and
  // -740 the true result is far below the absolute floor, so those two only show that the result
  // is practically zero.
  for (double x : {0.0, 1e-12, -1e-12, 0.34657, -0.34658, 1.0, -1.0, 2.5, -7.3, 40.0, -300.0, 700.0, -740.0})
    expect_close(stable::exp(x), std::exp(x), "exp", x);
  // 0.70710678 and 0.70710679 straddle the square root of one half.
  for (double x : {1.0, 0.5, 0.70710678, 0.70710679, 1.41421356, 2.0, 10.0, 1e-300, 3e-9, 7.5e8, 1e300})
    expect_close(stable::log(x), std::log(x), "log", x);
  // From 19.9 outwards tanh rounds to exactly 1 or -1 in a double.
  for (double x : {0.0, 1e-3, -0.4, 1.6, -3.0, 10.0, 19.9, 25.0, -25.0})
    expect_close(stable::tanh(x), std::tanh(x), "tanh", x);
  // Decibels to amplitude: -6 gives about 0.501. A failure prints the decibel value y, not the
  // exponent y / 20.
  for (double y : {-12.0, -6.0, 0.0, -0.3, 1.5})
    expect_close(stable::pow(10.0, y / 20.0), std::pow(10.0, y / 20.0), "pow10", y);
}

TEST(StableMath, ExponentialLimitsAndLogarithmDomain) {
  // Exact comparisons, because expect_close would subtract infinity from infinity and get NaN. A
  // double underflows to zero below about -745 and overflows above about 709.8.
  EXPECT_EQ(stable::exp(-800.0), 0.0);
  EXPECT_EQ(stable::exp(800.0), std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(stable::exp(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(stable::log(0.0), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(stable::log(-1.0)));
  EXPECT_EQ(stable::log(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace drift::tools
