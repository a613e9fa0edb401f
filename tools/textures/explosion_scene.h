// The explosion scene explosion/Explosions: a root "Explosions" holding the
// template `Explosion1`, a one-shot burst of fire that cools into grey dust.
// The world takes the template out of it and pools copies for snaps and
// collisions. Its process material carries the four named colour ramps the
// game reads and corrects: "Smoke_color_ramp" (the particles' colour over
// their life), "blend_help" (opacity), "emission_falloff" (glow strength)
// and "emission_color_ramp" (glow colour). Committed content, made here so
// it can be rebuilt. Needs engine/assets.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/node.h"

namespace drift::tools {

// The tree as saved: "Explosions" with its one emitter.
std::unique_ptr<engine::Node> make_explosion_tree();

// Writes <content_dir>/explosion/Explosions.glb; false after one printed line.
bool build_explosion_scene(const std::filesystem::path& content_dir);

}  // namespace drift::tools
