// The snap of a piece into place: a deep sine boom whose pitch falls like a
// distant detonation, warmed by a soft fifth and a little saturation (so it
// still reads on small speakers), with a thump of low noise at the onset and
// a whoosh of band-passed noise sweeping across the ocean. The three
// variants are a plain deep boom, a rolling whoosh that rises and falls past
// the listener, and a double boom whose echo comes back off the far shore.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "tools/sounds/recipes.h"
#include "tools/sounds/stable_math.h"

namespace drift::tools {
namespace {

struct ShockwaveRecipe {
  double length;                  // seconds
  double boom_from, boom_to;      // pitch glide, Hz
  double glide;                   // time constant of the glide, seconds
  double boom_decay;              // seconds
  double fifth;                   // level of the tone a fifth above the boom
  double sweep_from, sweep_peak;  // whoosh centre at the start and at its loudest, Hz
  double sweep_to;                // whoosh centre at the end, Hz
  double whoosh_at;               // when the whoosh is loudest, seconds
  double whoosh;                  // whoosh level against the boom
  double echo_delay, echo;        // a second, lower boom; level 0 for none
  double shimmer;                 // slow tremolo depth on the whoosh, 0 for none
  std::uint64_t seed;
};

constexpr std::array<ShockwaveRecipe, kShockwaveCount> kShockwaves = {{
    // Deep boom with a short falling whoosh.
    {.length = 1.8,
     .boom_from = 85.0,
     .boom_to = 38.0,
     .glide = 0.12,
     .boom_decay = 0.45,
     .fifth = 0.20,
     .sweep_from = 1400.0,
     .sweep_peak = 900.0,
     .sweep_to = 180.0,
     .whoosh_at = 0.16,
     .whoosh = 0.35,
     .echo_delay = 0.0,
     .echo = 0.0,
     .shimmer = 0.0,
     .seed = 0x5301},
    // Rolling whoosh: the wave swells up, passes and runs out.
    {.length = 2.2,
     .boom_from = 65.0,
     .boom_to = 42.0,
     .glide = 0.20,
     .boom_decay = 0.60,
     .fifth = 0.35,
     .sweep_from = 250.0,
     .sweep_peak = 1100.0,
     .sweep_to = 160.0,
     .whoosh_at = 0.45,
     .whoosh = 0.60,
     .echo_delay = 0.0,
     .echo = 0.0,
     .shimmer = 0.0,
     .seed = 0x5302},
    // Double boom with a shimmering tail.
    {.length = 2.4,
     .boom_from = 70.0,
     .boom_to = 30.0,
     .glide = 0.15,
     .boom_decay = 0.55,
     .fifth = 0.15,
     .sweep_from = 900.0,
     .sweep_peak = 700.0,
     .sweep_to = 120.0,
     .whoosh_at = 0.30,
     .whoosh = 0.40,
     .echo_delay = 0.30,
     .echo = 0.50,
     .shimmer = 0.35,
     .seed = 0x5303},
}};

// The boom alone, starting at `start` seconds: a falling sine plus its fifth.
void add_boom(Signal& out, const ShockwaveRecipe& recipe, double start, double level, double pitch) {
  double phase = 0.0, fifth_phase = 0.0;
  for (std::size_t i = frames_for(start); i < out.size(); ++i) {
    const double t = time_at(i) - start;
    const double hz = pitch * (recipe.boom_to + (recipe.boom_from - recipe.boom_to) * decay(t, recipe.glide));
    phase += hz / kSoundRate;
    fifth_phase += 1.5 * hz / kSoundRate;
    phase -= static_cast<double>(static_cast<long long>(phase));
    fifth_phase -= static_cast<double>(static_cast<long long>(fifth_phase));
    const double envelope = attack(t, 0.006) * decay(t, recipe.boom_decay);
    const double tone =
        stable::sin(2.0 * stable::kPi * phase) +
        recipe.fifth * stable::sin(2.0 * stable::kPi * fifth_phase) * decay(t, 0.8 * recipe.boom_decay);
    // Gentle saturation adds the harmonics that let a 40 Hz boom be heard.
    out[i] += level * envelope * stable::tanh(1.6 * tone) / stable::tanh(1.6);
  }
}

// The whoosh centre at time t: from sweep_from to sweep_peak by the whoosh's
// loudest moment, then down to sweep_to, gliding in log frequency.
double sweep_at(const ShockwaveRecipe& recipe, double t) {
  if (t < recipe.whoosh_at) {
    const double u = t / recipe.whoosh_at;
    return recipe.sweep_from * stable::pow(recipe.sweep_peak / recipe.sweep_from, u);
  }
  const double u = (t - recipe.whoosh_at) / (recipe.length - recipe.whoosh_at);
  return recipe.sweep_peak * stable::pow(recipe.sweep_to / recipe.sweep_peak, u);
}

}  // namespace

Signal make_shockwave(int variant) {
  assert(variant >= 1 && variant <= kShockwaveCount && "shockwaves are numbered 1 to 3");
  const ShockwaveRecipe& recipe = kShockwaves[static_cast<std::size_t>(variant - 1)];
  Signal out(frames_for(recipe.length), 0.0);
  add_boom(out, recipe, 0.0, 1.0, 1.0);
  if (recipe.echo > 0.0)
    add_boom(out, recipe, recipe.echo_delay, recipe.echo, 0.85);

  Noise noise(recipe.seed);
  Svf thump_colour(240.0, 0.7);
  Svf whoosh_band(recipe.sweep_from, 0.9);
  Svf whoosh_soften(3000.0, 0.7);
  OnePole surf_colour(350.0);
  double brown = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = time_at(i);
    const double white = noise.bipolar();
    thump_colour.process(white * attack(t, 0.001) * decay(t, 0.03));

    whoosh_band.set(sweep_at(recipe, t), 0.9);
    whoosh_band.process(white);
    whoosh_soften.process(whoosh_band.band());
    double whoosh = whoosh_soften.low() * swell(t, recipe.whoosh_at);
    if (recipe.shimmer > 0.0)
      whoosh *= 1.0 - recipe.shimmer * (0.5 - 0.5 * stable::cos(2.0 * stable::kPi * 3.5 * t));

    // The ocean settling afterwards: leaky brown noise, low and slow.
    brown = 0.997 * brown + 0.06 * white;
    const double surf = surf_colour.process(brown) * swell(t, 0.6 * recipe.length) * 0.5;

    out[i] += 1.2 * thump_colour.low() + recipe.whoosh * 2.2 * whoosh + recipe.whoosh * surf;
  }
  remove_dc(out);
  fade_out(out, 0.25);
  // Played 10 dB up, so the file peaks well below full scale.
  set_peak(out, -12.0);
  return out;
}

}  // namespace drift::tools
