// The broken-scene generator: turns a broken scene as modelled (a continent's
// rigid body holding one mesh per fragment) into the form the game reads —
// convex collision shapes "CollisionShape<n>" numbered across the scene, a
// mass per fragment in proportion to its mesh's size, two pins "pin<k>" under
// every mesh, and the broken descriptor data/<c>_broken_<v>.res — and makes
// the star field universe/stars. Console lines as the authoring tool always
// printed them: "Old shapes deleted", "total_vertices_count: ",
// "vertices_count: ". Needs engine/assets, engine/scene, engine/notation and
// the decomposition.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/assets/packed_scene.h"
#include "engine/notation/value.h"
#include "engine/scene/mesh.h"
#include "engine/scene/node_3d.h"
#include "tools/generator/convex_decomposition.h"

namespace drift::tools {

// The record of one fragment mesh in the broken descriptor: "mass", "shape_from", "shape_to"
// and "population_factor" 0, in that order.
engine::Dictionary create_mesh_descriptor(double mass, std::int64_t shape_from, std::int64_t shape_to);

// A mesh's share of the scene's size to a step of 0.01 (34.4 % gives 0.34); 0 when the total is 0.
double size_share(double size, double total);

// Width × height × depth of the mesh's own bounding box.
double mesh_size(const engine::ArrayMesh& mesh);

// Two points of the mesh far apart (the ends of its longest reach), in the mesh's frame:
// pins there make the placement test check the turn as well as the place.
std::pair<engine::Vec3, engine::Vec3> pin_points(const engine::ArrayMesh& mesh);

// Hulls for a mesh; decompose_convex in the tools, a stand-in in tests.
using Decomposer = std::function<std::vector<HullPoints>(const engine::ArrayMesh&)>;

class BrokenSceneGenerator {
 public:
  explicit BrokenSceneGenerator(std::filesystem::path content_dir, Decomposer decomposer = decompose_convex);

  // Rewrites continents/<c>/<c>_broken_<v> and writes data/<c>_broken_<v>.res. False after
  // one line when the scene cannot be read or is no rigid body, or a file cannot be written.
  bool update(std::string_view continent, std::string_view version);

  // Writes universe/stars; false after one line when it cannot.
  bool generate_stars();

 private:
  // Reads the pin template unless it is still as last read; a line when there is none.
  void read_pin_template();

  std::filesystem::path content_dir_;
  Decomposer decomposer_;
  // The pin template as last read (null when there was none); read again once its scene is rewritten.
  std::shared_ptr<const engine::PackedScene> pin_template_;
  bool pin_template_read_ = false;
};

// The star field: "stars_center" holding "star_pointer" at (0, 55, 0) and 400 point-mesh stars,
// each where the pointer stood after the pivot's next three turns of 1 to 360 whole degrees
// about x, y and z from the seeded generator.
std::unique_ptr<engine::Node3D> make_star_field(std::uint64_t seed);

// The seed of the shipped star field.
inline constexpr std::uint64_t kStarFieldSeed = 55;

}  // namespace drift::tools
