// Convex decomposition of a body's mesh into the hulls its collision shapes
// are made of. Two ways: slab patches, our own, made for the curved plates the
// bodies are (the top surface cut into patches bounded by planes through the
// globe's centre, each patch's hull reaching straight down to the globe), and
// HACD from Bullet's extras for any other mesh. decompose_convex picks slab
// patches whenever the mesh is a slab on the globe; the figures that led to
// this choice are in tools/generator/README.md. Needs engine/scene.
#pragma once

#include <optional>
#include <vector>

#include "engine/math/basis.h"
#include "engine/scene/mesh.h"

namespace drift::tools {

// One convex piece: the points whose convex hull it is.
using HullPoints = std::vector<engine::Vec3>;

// Where the globe lies in a mesh's own frame.
struct GlobeFrame {
  engine::Vec3 centre{0.0};
  double radius = 10.0;  // the slab's bottom rests here
};

struct SlabPatchOptions {
  // Largest patch, as the arc across its corners at the globe's surface: small enough that a
  // hull's flat bottom dips little below the curved globe (arc² / 8r, 0.018 here, near the
  // physics margin of 0.01), large enough to keep the hull count of the world near 1700.
  double max_patch_arc = 1.2;
  // Patches along a coast are split further while a hull would reach this share of the
  // patch's area out over the sea, down to the smallest patch (or, for an island smaller
  // than four of those, a quarter of the island).
  double max_spill_share = 0.1;
  double min_patch_arc = 0.6;
};

struct HacdOptions {
  int min_clusters = 2;
  // HACD's own measure of concavity; 20 measured best on the bodies (fewer hulls spill more).
  double concavity = 20.0;
  int max_hull_vertices = 100;
};

// Hulls that together cover the mesh, in the mesh's own frame: slab patches for a slab on the
// globe, HACD otherwise. An empty mesh gives no hull.
std::vector<HullPoints> decompose_convex(const engine::ArrayMesh& mesh);

// The globe under a slab mesh: its centre, found from the bottom vertices (their normals point
// at the centre from the globe's radius). Nothing when the mesh is no slab on a globe of that radius.
std::optional<GlobeFrame> find_globe_frame(const engine::ArrayMesh& mesh, double globe_radius = 10.0);

// Slab patches on a known globe; nothing (after one line naming the mesh) when the mesh does
// not lie on one side of the globe.
std::optional<std::vector<HullPoints>> decompose_slab_patches(const engine::ArrayMesh& mesh,
                                                              const GlobeFrame& globe,
                                                              const SlabPatchOptions& options = {});

// HACD of the mesh, its vertices welded first so the surface is one piece.
std::vector<HullPoints> decompose_hacd(const engine::ArrayMesh& mesh, const HacdOptions& options = {});

}  // namespace drift::tools
