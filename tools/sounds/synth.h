// The synthesiser's building blocks: a seeded noise source, filters,
// envelopes and the buffer steps every recipe ends with (peak level, fades,
// a seamless loop, 16-bit samples). Everything is plain double arithmetic
// over stable_math, so a recipe gives the same samples on every run and in
// every build. Needs tools/sounds/stable_math.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace drift::tools {

inline constexpr int kSoundRate = 44100;

// A mono signal at kSoundRate, nominally within [-1, 1].
using Signal = std::vector<double>;

// Whole frames in a duration (rounded to the nearest frame).
std::size_t frames_for(double seconds);
// Seconds at a frame index.
inline double time_at(std::size_t frame) {
  return static_cast<double>(frame) / kSoundRate;
}

// splitmix64: tiny, fast and fully specified, so the same seed gives the same
// noise everywhere (the standard library's distributions are not portable).
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed) {}

  // The next 64 random bits.
  std::uint64_t next_u64();
  // Uniform in [0, 1).
  double uniform();
  // Uniform in [-1, 1).
  double bipolar() { return 2.0 * uniform() - 1.0; }
  // Uniform in [lo, hi).
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

 private:
  std::uint64_t state_;
};

// One-pole low-pass: cheap smoothing for noise colour and control signals.
class OnePole {
 public:
  explicit OnePole(double cutoff_hz);
  // Filters one sample.
  double process(double x);

 private:
  double a_;
  double y_ = 0.0;
};

// State-variable filter in the trapezoidal (zero-delay) form: stays stable
// and click-free while its cutoff sweeps every sample, which the whooshes need.
class Svf {
 public:
  Svf(double cutoff_hz, double q) { set(cutoff_hz, q); }

  // New cutoff and resonance; the state is kept, so sweeps are smooth.
  void set(double cutoff_hz, double q);
  // Filters one sample; read the outputs below afterwards.
  void process(double x);
  double low() const { return low_; }
  // Band-pass with unity gain at the centre.
  double band() const { return band_ * k_; }
  double high() const { return high_; }

 private:
  double k_ = 1.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
  double ic1_ = 0.0, ic2_ = 0.0;
  double low_ = 0.0, band_ = 0.0, high_ = 0.0;
};

// A curve rising from 0 and peaking at 1 after `peak` seconds, then falling
// like t * exp(-t): a smooth swell with no corner anywhere.
double swell(double t, double peak);
// 1 - exp(-t / tau): an attack without a step at t = 0.
double attack(double t, double tau);
// exp(-t / tau).
double decay(double t, double tau);

// Scales the signal so its largest magnitude sits at `dbfs` decibels below full scale.
void set_peak(Signal& signal, double dbfs);
// Raised-cosine fade to exact silence over the last `seconds`.
void fade_out(Signal& signal, double seconds);
// Removes DC and sub-sonic drift (one-pole high-pass at about 18 Hz).
void remove_dc(Signal& signal);
// Folds a signal of length + overlap frames into `length` frames that loop:
// the overlap after the end is cross-faded (equal power) into the start, so
// the last frame runs straight on into the first. For uncorrelated material
// such as filtered noise; periodic parts should be added after, whole cycles
// per loop.
Signal fold_loop(const Signal& signal, std::size_t length, std::size_t overlap);
// Rounds to 16-bit samples, clamping at full scale.
std::vector<std::int16_t> to_pcm16(const Signal& signal);

}  // namespace drift::tools
