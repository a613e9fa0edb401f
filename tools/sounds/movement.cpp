// A continent grinding across the globe: low brown-noise rumble, a band of
// scraping grit whose strength wanders like stick-slip friction, and sparse
// crunches of rock, all cross-faded into a seamless loop; over it a faint
// groan of low tones and a slow swell, both whole cycles per loop so they
// need no cross-fade. The pair play together: "movement_1" is the deep body,
// "movement_2" the grittier scrape, and their lengths differ so the pair
// never repeats as one.
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "tools/sounds/recipes.h"
#include "tools/sounds/stable_math.h"

namespace drift::tools {
namespace {

struct MovementRecipe {
  double length;                    // seconds, one loop
  double rumble_cutoff;             // Hz
  double rumble;                    // level
  double grind_centre, grind_q;     // the scraping band
  double grind;                     // level
  double crunch_rate;               // crunches per second
  double crunch_hz;                 // the crunches' ring, Hz
  double crunch;                    // level
  std::array<int, 2> groan_cycles;  // tones as whole cycles per loop
  double groan;                     // level
  std::array<int, 2> swell_cycles;  // slow level changes, whole cycles per loop
  std::uint64_t seed;
};

constexpr std::array<MovementRecipe, kMovementCount> kMovements = {{
    // Deep body of the grind. 6 s: tones at 300/6 = 50 Hz and 431/6 = 71.8 Hz.
    {.length = 6.0,
     .rumble_cutoff = 120.0,
     .rumble = 1.0,
     .grind_centre = 340.0,
     .grind_q = 1.4,
     .grind = 0.35,
     .crunch_rate = 9.0,
     .crunch_hz = 520.0,
     .crunch = 0.25,
     .groan_cycles = {300, 431},
     .groan = 0.35,
     .swell_cycles = {2, 5},
     .seed = 0x4D01},
    // Grittier scrape. 6.5 s: tones at 357/6.5 = 54.9 Hz and 539/6.5 = 82.9 Hz.
    {.length = 6.5,
     .rumble_cutoff = 170.0,
     .rumble = 1.0,
     .grind_centre = 560.0,
     .grind_q = 1.1,
     .grind = 0.5,
     .crunch_rate = 22.0,
     .crunch_hz = 800.0,
     .crunch = 0.3,
     .groan_cycles = {357, 539},
     .groan = 0.2,
     .swell_cycles = {3, 7},
     .seed = 0x4D02},
}};

constexpr double kOverlap = 0.5;  // seconds cross-faded across the join
constexpr double kPreroll = 0.5;  // seconds run and dropped so the filters start settled

// Scales a layer to an RMS of 1, so a recipe's levels compare layers directly.
void unit_rms(Signal& layer) {
  double sum = 0.0;
  for (double x : layer)
    sum += x * x;
  if (sum > 0.0) {
    const double gain = 1.0 / std::sqrt(sum / static_cast<double>(layer.size()));
    for (double& x : layer)
      x *= gain;
  }
}

// The noise layers over length + overlap frames, to be folded into a loop.
Signal noise_layers(const MovementRecipe& recipe, std::size_t frames, Noise& noise) {
  Svf rumble_colour(recipe.rumble_cutoff, 0.7);
  Svf rumble_floor(35.0, 0.7);
  Svf grind_band(recipe.grind_centre, recipe.grind_q);
  OnePole friction(4.0);  // how hard the rock bites, wandering a few times a second
  Svf crunch_ring(recipe.crunch_hz, 4.0);
  OnePole crunch_soften(2500.0);
  const std::size_t preroll = frames_for(kPreroll);
  const double crunch_fade = stable::exp(-1.0 / (0.004 * kSoundRate));
  const double crunch_chance = recipe.crunch_rate / kSoundRate;
  double brown = 0.0, crunch_envelope = 0.0;

  Signal rumble(frames), grind(frames), bite(frames), crunch(frames);
  for (std::size_t i = 0; i < preroll + frames; ++i) {
    brown = 0.996 * brown + 0.05 * noise.bipolar();
    rumble_colour.process(brown);
    rumble_floor.process(rumble_colour.low());
    grind_band.process(noise.bipolar());
    const double wander = friction.process(noise.bipolar());
    if (noise.uniform() < crunch_chance)
      crunch_envelope += noise.range(0.4, 1.0);
    crunch_envelope *= crunch_fade;
    crunch_ring.process(noise.bipolar() * crunch_envelope);
    const double crunch_out = crunch_soften.process(crunch_ring.band());
    if (i >= preroll) {
      const std::size_t j = i - preroll;
      rumble[j] = rumble_floor.high();
      grind[j] = grind_band.band();
      bite[j] = wander;
      crunch[j] = crunch_out;
    }
  }
  unit_rms(rumble);
  unit_rms(grind);
  unit_rms(bite);
  unit_rms(crunch);
  Signal out(frames);
  for (std::size_t j = 0; j < frames; ++j) {
    // A floor keeps the grind sounding; the wandering part makes it catch and slip.
    const double catching = 0.3 + 0.7 * std::abs(bite[j]);
    out[j] = recipe.rumble * rumble[j] + recipe.grind * catching * grind[j] + recipe.crunch * crunch[j];
  }
  return out;
}

}  // namespace

Signal make_movement(int variant) {
  assert(variant >= 1 && variant <= kMovementCount && "movement sounds are numbered 1 and 2");
  const MovementRecipe& recipe = kMovements[static_cast<std::size_t>(variant - 1)];
  const std::size_t length = frames_for(recipe.length);
  const std::size_t overlap = frames_for(kOverlap);
  Noise noise(recipe.seed);
  Signal out = fold_loop(noise_layers(recipe, length + overlap, noise), length, overlap);
  unit_rms(out);  // so the groan's level means the same in both recipes

  // Periodic parts: every frequency is a whole number of cycles per loop.
  const double n = static_cast<double>(length);
  const double groan_phase = noise.uniform();
  for (std::size_t i = 0; i < length; ++i) {
    const double u = static_cast<double>(i) / n;  // position in the loop, 0 to 1
    double groan = 0.0;
    for (std::size_t g = 0; g < recipe.groan_cycles.size(); ++g) {
      const double cycles = recipe.groan_cycles[g];
      // Each tone wavers in level once or twice per loop.
      const double waver = 0.6 + 0.4 * stable::sin(2.0 * stable::kPi * ((g + 1.0) * u + groan_phase));
      groan += waver * stable::sin(2.0 * stable::kPi * cycles * u) / (1.0 + g);
    }
    const double swell_level = 1.0 + 0.25 * stable::sin(2.0 * stable::kPi * recipe.swell_cycles[0] * u) +
                               0.12 * stable::sin(2.0 * stable::kPi * (recipe.swell_cycles[1] * u + 0.3));
    out[i] = swell_level * (out[i] + recipe.groan * groan);
  }
  // Two loops at +6 dB add up, so each stays low.
  set_peak(out, -14.0);
  return out;
}

}  // namespace drift::tools
