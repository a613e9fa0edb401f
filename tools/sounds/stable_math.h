// Elementary functions built from + - * / and exact scaling only. The sound
// files are committed, so the synthesiser must give the same bits in a Debug
// and a Release build and whether or not the compiler folds a call to the C
// library; these functions give the same result in every build. Accurate to
// a few units in the last place for the arguments a synthesiser uses
// (|x| up to about 1e5 for the trigonometric ones). Needs nothing.
#pragma once

namespace drift::tools::stable {

inline constexpr double kPi = 3.14159265358979323846;

// Sine of x radians.
double sin(double x);
// Cosine of x radians.
double cos(double x);
// Tangent of x radians.
double tan(double x);
// e to the power x; 0 below about -745, infinity above about 709.
double exp(double x);
// Natural logarithm of a positive x.
double log(double x);
// Hyperbolic tangent.
double tanh(double x);
// base to the power y for a positive base.
double pow(double base, double y);

}  // namespace drift::tools::stable
