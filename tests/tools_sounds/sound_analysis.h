// Measurements the sound tests share: level, spectral centroid and pitch
// (from a plain radix-2 FFT), decay time and how smoothly a loop joins.
// Written apart from the synthesiser so a fault there cannot hide here.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace drift::tools::test {

// Samples as reals in [-1, 1].
inline std::vector<double> to_real(const std::vector<std::int16_t>& samples) {
  std::vector<double> out;
  out.reserve(samples.size());
  for (std::int16_t s : samples)
    out.push_back(s / 32768.0);
  return out;
}

inline double peak_dbfs(const std::vector<double>& x) {
  double peak = 0.0;
  for (double v : x)
    peak = std::max(peak, std::abs(v));
  return 20.0 * std::log10(peak);
}

inline double rms(const std::vector<double>& x) {
  double sum = 0.0;
  for (double v : x)
    sum += v * v;
  return x.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(x.size()));
}

inline double rms_dbfs(const std::vector<double>& x) {
  return 20.0 * std::log10(rms(x));
}

// Power spectrum |X(k)|^2 for k below half the zero-padded length.
inline std::vector<double> power_spectrum(const std::vector<double>& x) {
  std::size_t n = 1;
  while (n < x.size())
    n <<= 1;
  std::vector<std::complex<double>> a(n);
  std::copy(x.begin(), x.end(), a.begin());
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1)
      j ^= bit;
    j ^= bit;
    if (i < j)
      std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2.0 * M_PI / static_cast<double>(len);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w(1.0);
      for (std::size_t k = 0; k < len / 2; ++k) {
        const auto u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
  std::vector<double> power(n / 2);
  for (std::size_t k = 0; k < n / 2; ++k)
    power[k] = std::norm(a[k]);
  return power;
}

// Energy-weighted mean frequency in Hz.
inline double spectral_centroid(const std::vector<double>& x, int rate) {
  const std::vector<double> power = power_spectrum(x);
  const double bin_hz = rate / (2.0 * static_cast<double>(power.size()));
  double energy = 0.0, weighted = 0.0;
  for (std::size_t k = 1; k < power.size(); ++k) {
    energy += power[k];
    weighted += power[k] * static_cast<double>(k) * bin_hz;
  }
  return weighted / energy;
}

// The strongest frequency between lo and hi Hz, zero-padded to four times
// the length so a 0.15 s knock still resolves its pitch to about 1.5 Hz.
inline double dominant_frequency(const std::vector<double>& x, int rate, double lo, double hi) {
  std::vector<double> padded = x;
  padded.resize(4 * x.size(), 0.0);
  const std::vector<double> power = power_spectrum(padded);
  const double bin_hz = rate / (2.0 * static_cast<double>(power.size()));
  std::size_t best = static_cast<std::size_t>(lo / bin_hz);
  for (std::size_t k = best; k < power.size() && static_cast<double>(k) * bin_hz <= hi; ++k)
    if (power[k] > power[best])
      best = k;
  return static_cast<double>(best) * bin_hz;
}

// Seconds from the loudest 5 ms stretch to the last one within 30 dB of it.
inline double decay_time(const std::vector<double>& x, int rate) {
  const std::size_t window = static_cast<std::size_t>(rate / 200);
  std::vector<double> energy;
  for (std::size_t i = 0; i + window <= x.size(); i += window) {
    double sum = 0.0;
    for (std::size_t j = i; j < i + window; ++j)
      sum += x[j] * x[j];
    energy.push_back(sum);
  }
  const std::size_t loudest =
      static_cast<std::size_t>(std::max_element(energy.begin(), energy.end()) - energy.begin());
  std::size_t last = loudest;
  for (std::size_t i = loudest; i < energy.size(); ++i)
    if (energy[i] >= energy[loudest] * 1e-3)
      last = i;
  return static_cast<double>((last - loudest) * window) / rate;
}

// How a loop joins, measured against the sound's own motion: the step from
// the last frame to the first, and the change of slope across the join, each
// over the RMS of that quantity across the whole loop. Material that runs
// straight on gives values of a few at most; a cut usually gives tens.
struct LoopJoin {
  double step = 0.0;
  double bend = 0.0;
};

inline LoopJoin loop_join(const std::vector<double>& x) {
  const std::size_t n = x.size();
  auto at = [&](std::size_t i) { return x[i % n]; };
  double step_sum = 0.0, bend_sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double step = at(i + 1) - at(i);
    const double bend = at(i + 2) - 2.0 * at(i + 1) + at(i);
    step_sum += step * step;
    bend_sum += bend * bend;
  }
  const double step_rms = std::sqrt(step_sum / static_cast<double>(n));
  const double bend_rms = std::sqrt(bend_sum / static_cast<double>(n));
  const double join_step = x[0] - x[n - 1];
  // Both bends that straddle the join: centred on the last frame and on the first.
  const double bend_last = x[0] - 2.0 * x[n - 1] + x[n - 2];
  const double bend_first = x[1] - 2.0 * x[0] + x[n - 1];
  return {std::abs(join_step) / step_rms, std::max(std::abs(bend_last), std::abs(bend_first)) / bend_rms};
}

}  // namespace drift::tools::test
