// Rock on rock: a few millisecond burst of noise rings a small bank of
// irregularly spaced, quickly damped resonances (the stones' body), over a
// crack of coloured noise and a crumbly tail of grit. The twelve knocks vary
// the size (pitch), how long the stone rings, how hard it is (burst length),
// the grit's colour and whether the stone bounces once.
#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "tools/sounds/recipes.h"
#include "tools/sounds/stable_math.h"

namespace drift::tools {
namespace {

struct KnockRecipe {
  double length;                // seconds
  double pitch;                 // lowest resonance, Hz
  std::array<double, 4> modes;  // resonances over the pitch; stone is far from harmonic
  double ring;                  // decay of the lowest resonance, seconds; higher ones die sooner
  double hardness;              // burst length, seconds: short is hard and bright
  double grit_cutoff;           // noise colour, Hz
  double grit;                  // share of noise against the resonances, 0 to 1
  double bounce;                // delay of one softer second hit, seconds; 0 for none
  double peak_dbfs;
  std::uint64_t seed;
};

constexpr std::array<KnockRecipe, kKnockCount> kKnocks = {{
    // Medium stone clack.
    {.length = 0.22,
     .pitch = 180.0,
     .modes = {1.0, 2.31, 3.87, 5.12},
     .ring = 0.045,
     .hardness = 0.0012,
     .grit_cutoff = 2500.0,
     .grit = 0.35,
     .bounce = 0.0,
     .peak_dbfs = -6.0,
     .seed = 0x4B01},
    // Heavy, dull thud.
    {.length = 0.30,
     .pitch = 120.0,
     .modes = {1.0, 1.73, 2.94, 4.61},
     .ring = 0.070,
     .hardness = 0.0025,
     .grit_cutoff = 1200.0,
     .grit = 0.30,
     .bounce = 0.0,
     .peak_dbfs = -5.0,
     .seed = 0x4B02},
    // Small sharp pebble tick.
    {.length = 0.16,
     .pitch = 340.0,
     .modes = {1.0, 2.08, 3.36, 4.97},
     .ring = 0.030,
     .hardness = 0.0008,
     .grit_cutoff = 5000.0,
     .grit = 0.45,
     .bounce = 0.0,
     .peak_dbfs = -7.0,
     .seed = 0x4B03},
    // Big boulder that bounces once.
    {.length = 0.42,
     .pitch = 95.0,
     .modes = {1.0, 2.52, 3.41, 6.03},
     .ring = 0.090,
     .hardness = 0.0035,
     .grit_cutoff = 900.0,
     .grit = 0.25,
     .bounce = 0.11,
     .peak_dbfs = -5.0,
     .seed = 0x4B04},
    // Hollow, ringing stone.
    {.length = 0.25,
     .pitch = 250.0,
     .modes = {1.0, 1.59, 2.71, 4.23},
     .ring = 0.060,
     .hardness = 0.0010,
     .grit_cutoff = 3500.0,
     .grit = 0.40,
     .bounce = 0.0,
     .peak_dbfs = -6.0,
     .seed = 0x4B05},
    // Gravelly double knock.
    {.length = 0.33,
     .pitch = 150.0,
     .modes = {1.0, 2.17, 2.89, 4.40},
     .ring = 0.050,
     .hardness = 0.0020,
     .grit_cutoff = 1800.0,
     .grit = 0.55,
     .bounce = 0.07,
     .peak_dbfs = -6.0,
     .seed = 0x4B06},
    // Bright chip.
    {.length = 0.15,
     .pitch = 420.0,
     .modes = {1.0, 1.87, 3.05, 4.72},
     .ring = 0.025,
     .hardness = 0.0006,
     .grit_cutoff = 6500.0,
     .grit = 0.50,
     .bounce = 0.0,
     .peak_dbfs = -8.0,
     .seed = 0x4B07},
    // Deep resonant thunk with a long tail.
    {.length = 0.48,
     .pitch = 110.0,
     .modes = {1.0, 2.76, 3.90, 5.50},
     .ring = 0.110,
     .hardness = 0.0040,
     .grit_cutoff = 700.0,
     .grit = 0.20,
     .bounce = 0.0,
     .peak_dbfs = -5.0,
     .seed = 0x4B08},
    // Crunchy knock, more grit than ring.
    {.length = 0.28,
     .pitch = 210.0,
     .modes = {1.0, 1.41, 2.53, 3.66},
     .ring = 0.040,
     .hardness = 0.0015,
     .grit_cutoff = 2200.0,
     .grit = 0.65,
     .bounce = 0.05,
     .peak_dbfs = -6.0,
     .seed = 0x4B09},
    // Clear "tok" with a light rebound.
    {.length = 0.36,
     .pitch = 290.0,
     .modes = {1.0, 2.44, 4.10, 6.30},
     .ring = 0.050,
     .hardness = 0.0009,
     .grit_cutoff = 4200.0,
     .grit = 0.30,
     .bounce = 0.09,
     .peak_dbfs = -7.0,
     .seed = 0x4B0A},
    // Rumbly slab.
    {.length = 0.38,
     .pitch = 135.0,
     .modes = {1.0, 1.93, 3.21, 5.80},
     .ring = 0.080,
     .hardness = 0.0028,
     .grit_cutoff = 1400.0,
     .grit = 0.45,
     .bounce = 0.0,
     .peak_dbfs = -5.0,
     .seed = 0x4B0B},
    // Quick clatter of two small stones.
    {.length = 0.20,
     .pitch = 375.0,
     .modes = {1.0, 2.62, 3.58, 5.31},
     .ring = 0.035,
     .hardness = 0.0011,
     .grit_cutoff = 3000.0,
     .grit = 0.35,
     .bounce = 0.045,
     .peak_dbfs = -7.0,
     .seed = 0x4B0C},
}};

// The strike: a noise burst at t = 0 and, for a bounce, a softer one later.
Signal strike(const KnockRecipe& recipe, std::size_t frames, Noise& noise) {
  Signal out(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = time_at(i);
    double envelope = attack(t, 0.0003) * decay(t, recipe.hardness);
    if (recipe.bounce > 0.0 && t >= recipe.bounce) {
      const double u = t - recipe.bounce;
      envelope += 0.45 * attack(u, 0.0003) * decay(u, recipe.hardness * 0.8);
    }
    out[i] = noise.bipolar() * envelope;
  }
  return out;
}

// One resonance of the stone rung by the strike, scaled to a peak of 1 so
// the recipe's weights, not the filter's bandwidth, set the balance.
Signal resonance(const Signal& excitation, double hz, double ring) {
  Svf filter(hz, stable::kPi * hz * ring);
  Signal out(excitation.size());
  double peak = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    filter.process(excitation[i]);
    out[i] = filter.band();
    peak = std::max(peak, std::abs(out[i]));
  }
  if (peak > 0.0)
    for (double& x : out)
      x /= peak;
  return out;
}

// Scales a layer to the energy of a reference layer.
void match_energy(Signal& layer, const Signal& reference) {
  double layer_energy = 0.0, reference_energy = 0.0;
  for (std::size_t i = 0; i < layer.size(); ++i) {
    layer_energy += layer[i] * layer[i];
    reference_energy += reference[i] * reference[i];
  }
  if (layer_energy > 0.0) {
    const double gain = std::sqrt(reference_energy / layer_energy);
    for (double& x : layer)
      x *= gain;
  }
}

}  // namespace

Signal make_knock(int variant) {
  assert(variant >= 1 && variant <= kKnockCount && "knocks are numbered 1 to 12");
  const KnockRecipe& recipe = kKnocks[static_cast<std::size_t>(variant - 1)];
  const std::size_t frames = frames_for(recipe.length);
  Noise noise(recipe.seed);
  const Signal excitation = strike(recipe, frames, noise);

  Signal body(frames, 0.0);
  for (std::size_t m = 0; m < recipe.modes.size(); ++m) {
    const double weight = 1.0 / (1.0 + 0.8 * static_cast<double>(m));
    const double ring = recipe.ring / (1.0 + 0.7 * static_cast<double>(m));
    const Signal mode = resonance(excitation, recipe.pitch * recipe.modes[m], ring);
    for (std::size_t i = 0; i < frames; ++i)
      body[i] += weight * mode[i];
  }
  set_peak(body, 0.0);

  // The crack is the strike itself, coloured; the tail is grit still settling.
  Svf crack_colour(recipe.grit_cutoff, 0.8);
  Svf grit_colour(recipe.grit_cutoff * 0.6, 0.7);
  Svf grit_floor(180.0, 0.7);
  Signal crack(frames), tail(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = time_at(i);
    crack_colour.process(excitation[i]);
    crack[i] = crack_colour.low();
    // Sparse grains: most frames are quiet, a few carry a speck of grit.
    const double grain = noise.uniform() < 0.08 ? noise.bipolar() : 0.0;
    grit_colour.process(grain * attack(t, 0.002) * decay(t, recipe.length * 0.22));
    grit_floor.process(grit_colour.low());
    tail[i] = grit_floor.high();
  }
  // By energy, not peak: a burst this short has a peak that owes more to the seed than to the recipe.
  match_energy(crack, body);
  match_energy(tail, body);

  Signal out(frames);
  for (std::size_t i = 0; i < frames; ++i)
    out[i] = (1.0 - recipe.grit) * body[i] + recipe.grit * (0.4 * crack[i] + 0.5 * tail[i]);
  remove_dc(out);
  fade_out(out, 0.02);
  set_peak(out, recipe.peak_dbfs);
  return out;
}

}  // namespace drift::tools
