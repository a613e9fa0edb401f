// The smoke scene (--smoke): the engine layer end to end in one small scene —
// the textured globe, convex slabs falling onto it under a pull toward the
// centre, a light, a particle burst when a slab lands, and a button that
// plays a sound.
#pragma once

namespace engine {
class SceneTree;
}

namespace drift {

void add_smoke_scene(engine::SceneTree& tree);

}  // namespace drift
