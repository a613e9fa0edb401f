// Both decompositions measured on the 22 real bodies. The figures are printed
// for the record (tools/generator/README.md keeps them); slab patches must
// cover every body, and over all bodies cover more and spill less than HACD.
#include <iostream>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "tools/generator/convex_decomposition.h"
#include "tools/generator/decomposition_figures.h"
#include "tools/geo/geography.h"
#include "tools/geo/slab_node.h"

namespace drift::tools {
namespace {

// Volume-weighted sums over the bodies.
struct Totals {
  int hulls = 0;
  double volume = 0.0;
  double covered = 0.0;
  double spill = 0.0;

  void add(const DecompositionFigures& f) {
    hulls += f.hull_count;
    volume += f.mesh_volume;
    covered += f.covered_share * f.mesh_volume;
    spill += f.spill_share * f.mesh_volume;
  }
  DecompositionFigures figures() const {
    DecompositionFigures f;
    f.hull_count = hulls;
    f.covered_share = covered / volume;
    f.spill_share = spill / volume;
    return f;
  }
};

TEST(RealBodies, SlabPatchesCoverTheLandAndSpillLessThanHacd) {
  const std::optional<Geography> geography = build_geography(default_land_source());
  ASSERT_TRUE(geography.has_value());
  Totals ours;
  Totals hacd;
  for (const SlabMesh& slab : geography->meshes) {
    const auto mesh = make_slab_array_mesh(slab);
    const std::optional<GlobeFrame> globe = find_globe_frame(*mesh);
    ASSERT_TRUE(globe.has_value()) << slab.name;
    // The bodies' meshes sit on the globe's surface with the world's axes.
    EXPECT_NEAR(glm::length(globe->centre + slab.origin), 0.0, 1e-4) << slab.name;
    const auto patches = decompose_slab_patches(*mesh, *globe);
    ASSERT_TRUE(patches.has_value()) << slab.name;
    const DecompositionFigures a = measure_decomposition(*mesh, *patches, 3000);
    const DecompositionFigures b = measure_decomposition(*mesh, decompose_hacd(*mesh), 3000);
    std::cout << figures_line(slab.name, "slab patches", a) << "\n"
              << figures_line(slab.name, "hacd", b) << "\n";
    EXPECT_GT(a.covered_share, 0.999) << slab.name;
    ours.add(a);
    hacd.add(b);
  }
  std::cout << figures_line("all bodies", "slab patches", ours.figures()) << "\n"
            << figures_line("all bodies", "hacd", hacd.figures()) << std::endl;
  EXPECT_GT(ours.figures().covered_share, hacd.figures().covered_share);
  EXPECT_LT(ours.figures().spill_share, 0.5 * hacd.figures().spill_share);
}

}  // namespace
}  // namespace drift::tools
