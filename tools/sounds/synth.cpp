// The building blocks of synth.h. Filter coefficients come from stable_math,
// never from the C library, so folding by the compiler cannot change a bit.
#include "tools/sounds/synth.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "tools/sounds/stable_math.h"

namespace drift::tools {

std::size_t frames_for(double seconds) {
  // Rounds instead of truncating, so 0.00001 s (0.441 of a frame) gives 0 frames. The duration
  // must not be negative: the cast to an unsigned count is undefined for values of -1 or less.
  return static_cast<std::size_t>(std::round(seconds * kSoundRate));
}

std::uint64_t Noise::next_u64() {
  // The step is odd, so the state passes through all 2^64 values before repeating, and any seed
  // works, zero included.
  state_ += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double Noise::uniform() {
  // The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53 and rounding never
  // yields 1.0.
  return static_cast<double>(next_u64() >> 11) * 0x1.0p-53;
}

// The share of the remaining gap closed per sample: a 1000 Hz cutoff gives 1 - exp(-0.1425), about
// 0.133.
OnePole::OnePole(double cutoff_hz) : a_(1.0 - stable::exp(-2.0 * stable::kPi * cutoff_hz / kSoundRate)) {}

double OnePole::process(double x) {
  y_ += a_ * (x - y_);
  return y_;
}

// q is a divisor here, so it must not be zero. Only the coefficients change; ic1_ and ic2_ carry
// on.
void Svf::set(double cutoff_hz, double q) {
  // Keep the cutoff below Nyquist, where tan() would blow up.
  const double fc = std::clamp(cutoff_hz, 5.0, 0.45 * kSoundRate);
  const double g = stable::tan(stable::kPi * fc / kSoundRate);
  k_ = 1.0 / q;
  a1_ = 1.0 / (1.0 + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

void Svf::process(double x) {
  const double v3 = x - ic2_;
  const double v1 = a1_ * ic1_ + a2_ * v3;
  const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  // Both integrator states move on only after v1 and v2 have been computed from the old ones.
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  low_ = v2;
  band_ = v1;
  // What remains of the input, so low(), band() and high() add up to x. band() scales by the
  // current k_, so read it before the next set().
  high_ = x - k_ * v1 - v2;
}

double swell(double t, double peak) {
  if (t <= 0.0)
    return 0.0;
  const double u = t / peak;
  // The factor e makes the top exactly 1 at u = 1; at u = 2 it has fallen to about 0.74.
  return u * stable::exp(1.0 - u);
}

double attack(double t, double tau) {
  return t <= 0.0 ? 0.0 : 1.0 - stable::exp(-t / tau);
}

double decay(double t, double tau) {
  return t <= 0.0 ? 1.0 : stable::exp(-t / tau);
}

void set_peak(Signal& signal, double dbfs) {
  double peak = 0.0;
  for (double x : signal)
    peak = std::max(peak, std::abs(x));
  // A silent or empty signal stays as it is; the gain below would divide by zero.
  if (peak == 0.0)
    return;
  // For -6 dB and a peak of 0.25 the gain is 0.501 / 0.25, about 2.0.
  const double gain = stable::pow(10.0, dbfs / 20.0) / peak;
  for (double& x : signal)
    x *= gain;
}

void fade_out(Signal& signal, double seconds) {
  // A fade longer than the signal covers all of it. With four frames the gains are 0.854, 0.5,
  // 0.146 and 0.
  const std::size_t n = std::min(signal.size(), frames_for(seconds));
  const std::size_t start = signal.size() - n;
  for (std::size_t i = 0; i < n; ++i) {
    // Reaches exactly 0 on the last frame.
    const double u = static_cast<double>(i + 1) / static_cast<double>(n);
    signal[start + i] *= 0.5 + 0.5 * stable::cos(stable::kPi * u);
  }
}

void remove_dc(Signal& signal) {
  const double r = 1.0 - 2.0 * stable::kPi * 18.0 / kSoundRate;
  double previous_in = 0.0, previous_out = 0.0;
  for (double& x : signal) {
    const double y = x - previous_in + r * previous_out;
    // Keep the raw input before x is overwritten in place, since the next difference needs it.
    previous_in = x;
    previous_out = y;
    x = y;
  }
}

Signal fold_loop(const Signal& signal, std::size_t length, std::size_t overlap) {
  assert(overlap <= length && signal.size() >= length + overlap &&
         "fold_loop needs the overlap after the end");
  Signal out(signal.begin(), signal.begin() + static_cast<std::ptrdiff_t>(length));
  for (std::size_t i = 0; i < overlap; ++i) {
    // At i = 0 the frame is wholly the one after the end, continuing the last frame.
    const double angle = 0.5 * stable::kPi * static_cast<double>(i) / static_cast<double>(overlap);
    // The squares of the two gains sum to 1, which holds the power of unrelated material level;
    // halfway, both are 0.707.
    out[i] = signal[i] * stable::sin(angle) + signal[length + i] * stable::cos(angle);
  }
  return out;
}

std::vector<std::int16_t> to_pcm16(const Signal& signal) {
  std::vector<std::int16_t> out;
  out.reserve(signal.size());
  for (double x : signal) {
    // Clamping comes first so the cast cannot overflow. The scale is symmetric: -1 becomes -32767,
    // and -32768 is not used.
    const double scaled = std::round(std::clamp(x, -1.0, 1.0) * 32767.0);
    out.push_back(static_cast<std::int16_t>(scaled));
  }
  return out;
}

}  // namespace drift::tools
