// The button click: a short high tick over a small wooden body, softened by
// a low-pass so it stays pleasant when pressed often.
#include <cstddef>

#include "tools/sounds/recipes.h"
#include "tools/sounds/stable_math.h"

namespace drift::tools {

Signal make_click() {
  Signal out(frames_for(0.040));
  Noise noise(0xC11C);
  Svf tick_band(3600.0, 1.2);
  Svf soften(6500.0, 0.7);
  double tick_phase = 0.0, body_phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = time_at(i);
    // The tick falls from 2 kHz towards 1.3 kHz as it dies, like a key settling.
    const double tick_hz = 1300.0 + 700.0 * decay(t, 0.004);
    tick_phase += tick_hz / kSoundRate;
    body_phase += 640.0 / kSoundRate;
    const double onset = attack(t, 0.0002);
    const double tick = stable::sin(2.0 * stable::kPi * tick_phase) * decay(t, 0.005);
    const double body = 0.5 * stable::sin(2.0 * stable::kPi * body_phase) * decay(t, 0.008);
    tick_band.process(noise.bipolar() * decay(t, 0.0007));
    soften.process(onset * (tick + body + 0.35 * tick_band.band()));
    out[i] = soften.low();
  }
  fade_out(out, 0.008);
  set_peak(out, -8.0);
  return out;
}

}  // namespace drift::tools
