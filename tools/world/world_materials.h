// The materials of the world's scenes: the land of every slab and the rock
// of its coastal walls, the ocean with its shockwave parameters, the cloud
// layer and the ghost markers. The
// land, ocean and cloud images are made at build time from the Earth image,
// so the materials name them ("earth.jpg", "ocean.png", "clouds.png") and the
// scene files carry the names, never the pixels. Needs engine/scene and
// engine/assets (generated textures).
#pragma once

#include <memory>

#include "engine/scene/linear_color.h"
#include "engine/scene/material.h"
#include "tools/geo/slab_node.h"

namespace drift::tools {

struct WorldMaterials {
  std::shared_ptr<engine::StandardMaterial3D> land;
  std::shared_ptr<engine::StandardMaterial3D> rock;
  std::shared_ptr<engine::ShaderMaterial> ocean;
  std::shared_ptr<engine::StandardMaterial3D> clouds;
  std::shared_ptr<engine::StandardMaterial3D> ghost;

  // What every slab is drawn with.
  SlabMaterials slab() const { return {land, rock}; }
};

// Fresh materials bound to their generated images; an image not built yet
// prints one line and the material is saved with its name all the same.
WorldMaterials make_world_materials();

// The walls' rock, as in make_world_materials: lit, matte, coloured by the walls' vertex colours.
std::shared_ptr<engine::StandardMaterial3D> make_rock_material();

// The land and the rock, as in make_world_materials: what the broken scenes' fragments are drawn with.
SlabMaterials make_slab_materials();

}  // namespace drift::tools
