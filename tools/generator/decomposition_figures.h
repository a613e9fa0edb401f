// How well a set of hulls stands for a mesh: the share of the mesh's volume
// they cover, the volume they add outside it, and how many there are. The
// volumes are sampled with a seeded generator, so the figures repeat. Needs
// engine/scene and CGAL (inside the .cpp).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/mesh.h"
#include "tools/generator/convex_decomposition.h"

namespace drift::tools {

// A convex hull held as its planes, for inside tests and its volume.
class ConvexSolid {
 public:
  // Nothing inside (and no volume) when the points span no volume.
  explicit ConvexSolid(const HullPoints& points);

  bool empty() const { return planes_.empty(); }
  // True when p lies inside or within slack of the surface.
  bool contains(const engine::Vec3& p, double slack = 1e-9) const;
  double volume() const { return volume_; }
  // How many of the given points are corners of the hull (the rest lie inside or on it).
  int corner_count() const { return corners_; }
  const engine::Vec3& lo() const { return lo_; }
  const engine::Vec3& hi() const { return hi_; }

 private:
  struct Plane {
    engine::Vec3 normal;  // unit, outward
    double offset;        // normal · p for p on the plane
  };
  std::vector<Plane> planes_;
  double volume_ = 0.0;
  int corners_ = 0;
  engine::Vec3 lo_{0.0};
  engine::Vec3 hi_{0.0};
};

// A closed triangle mesh as a solid: inside tests by counting the crossings of a ray.
class MeshSolid {
 public:
  explicit MeshSolid(const engine::ArrayMesh& mesh);
  ~MeshSolid();
  MeshSolid(const MeshSolid&) = delete;
  MeshSolid& operator=(const MeshSolid&) = delete;

  bool contains(const engine::Vec3& p) const;
  // From the closed surface (the divergence theorem); exact for a closed, outward-wound mesh.
  double volume() const { return volume_; }
  const engine::Vec3& lo() const { return lo_; }
  const engine::Vec3& hi() const { return hi_; }

 private:
  struct Index;
  std::vector<std::array<engine::Vec3, 3>> triangles_;
  Index* index_ = nullptr;
  double volume_ = 0.0;
  engine::Vec3 lo_{0.0};
  engine::Vec3 hi_{0.0};
};

struct DecompositionFigures {
  int hull_count = 0;
  double mesh_volume = 0.0;
  double hull_volume = 0.0;    // the hulls' volumes added up
  double covered_share = 0.0;  // of the mesh's volume, inside some hull
  double spill_share = 0.0;    // volume inside some hull but outside the mesh, over the mesh's volume
};

// Samples the mesh and the hulls (about samples points each way) to measure the hulls.
DecompositionFigures measure_decomposition(const engine::ArrayMesh& mesh,
                                           const std::vector<HullPoints>& hulls, int samples = 20000,
                                           std::uint64_t seed = 1);

// One line of figures: name, hull count, covered %, spill %.
std::string figures_line(const std::string& name, const std::string& method, const DecompositionFigures& f);

}  // namespace drift::tools
