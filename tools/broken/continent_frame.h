// The frame a whole continent's body and each of its broken scenes share,
// and the continent's mass. The world scene places the whole continents with
// this frame, and the broken scenes express their fragments in it, so a
// broken version given the whole continent's transform coincides with it.
// Needs engine/math, engine/scene and the geography's slab meshes.
#pragma once

#include <memory>

#include "engine/math/transform.h"
#include "engine/scene/mesh_instance_3d.h"
#include "tools/geo/slab_mesh.h"

namespace drift::tools {

// Euroasia's land as the geography measures it, to three figures: the mass scale's reference.
inline constexpr double kMassReferenceAreaKm2 = 50.5e6;

// The whole continent body's frame in the world: origin at the slab's origin (its
// centroid on the globe, radius 10); y radial, away from the globe's centre; z
// toward the North Pole along the surface; x = y × z (so x points west).
engine::Transform continent_frame(const SlabMesh& whole);

// 1 + 5 · area / kMassReferenceAreaKm2, to a step of 0.01: about 1 to 6 for the continents.
double continent_mass(double area_km2);

// A mesh node for the slab as a child of a node at frame: placed at the slab's
// origin in the frame, with positions and normals turned into the frame's axes.
std::unique_ptr<engine::MeshInstance3D> make_slab_node_in_frame(const SlabMesh& slab,
                                                                const engine::Transform& frame);

}  // namespace drift::tools
