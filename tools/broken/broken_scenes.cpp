// The modelled broken scenes and the stage that writes them. Needs the
// geography stage, the partition, engine/scene, engine/assets and the engine's print and log.
#include "tools/broken/broken_scenes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/assets/scene_file.h"
#include "engine/core/log.h"
#include "engine/core/print.h"
#include "engine/scene/mesh_instance_3d.h"
#include "tools/broken/continent_frame.h"
#include "tools/broken/partition.h"
#include "tools/geo/spherical_polygon.h"

namespace drift::tools {

namespace {

// Versions 1, 4, 5, 6 and 7 stay small enough that any super-puzzle draw holds at most 32 fragments
// (8 + 6 + 6 + 5 + 4 + 3); the others go up to 12 for the harder levels.
// clang-format off
constexpr std::array<BrokenVersion, 50> kVersions = {{
    {"africa", 1, 3}, {"africa", 2, 7}, {"africa", 3, 9}, {"africa", 4, 4},
    {"africa", 5, 5}, {"africa", 6, 6}, {"africa", 7, 6}, {"africa", 8, 11},
    {"south_america", 1, 3}, {"south_america", 2, 6}, {"south_america", 3, 8}, {"south_america", 4, 4},
    {"south_america", 5, 5}, {"south_america", 6, 5}, {"south_america", 7, 4}, {"south_america", 8, 10},
    {"south_america", 9, 12},
    {"north_america", 1, 3}, {"north_america", 2, 7}, {"north_america", 3, 9}, {"north_america", 4, 4},
    {"north_america", 5, 5}, {"north_america", 6, 6}, {"north_america", 7, 6}, {"north_america", 8, 10},
    {"north_america", 9, 12},
    {"australia", 1, 2}, {"australia", 2, 5}, {"australia", 3, 6}, {"australia", 4, 3},
    {"australia", 5, 3}, {"australia", 6, 2}, {"australia", 7, 3}, {"australia", 8, 8},
    {"antartica", 1, 2}, {"antartica", 2, 5}, {"antartica", 3, 6}, {"antartica", 4, 3},
    {"antartica", 5, 4}, {"antartica", 6, 4}, {"antartica", 7, 3}, {"antartica", 8, 8},
    {"euroasia", 1, 4}, {"euroasia", 2, 9}, {"euroasia", 3, 10}, {"euroasia", 4, 6},
    {"euroasia", 5, 7}, {"euroasia", 6, 8}, {"euroasia", 7, 8}, {"euroasia", 8, 12},
}};
// clang-format on

// Half the size of an explosion placeholder: small beside any fragment, so it weighs nothing in sizes.
constexpr double kPlaceholderRadius = 0.05;

// A small octahedron, one flat-shaded triangle per face.
std::shared_ptr<engine::ArrayMesh> placeholder_mesh() {
  // Opposite corners sit in pairs: 0 and 1 on x, 2 and 3 on y, 4 and 5 on z. Taking one from each
  // pair gives the eight faces, so the loops below depend on this order.
  const std::array<glm::vec3, 6> corner = {glm::vec3(1, 0, 0),  glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0),
                                           glm::vec3(0, -1, 0), glm::vec3(0, 0, 1),  glm::vec3(0, 0, -1)};
  engine::MeshSurface surface;
  surface.name = "explosion_placeholder";
  for (int sx : {0, 1}) {
    for (int sy : {2, 3}) {
      for (int sz : {4, 5}) {
        std::array<glm::vec3, 3> face = {corner[sx], corner[sy], corner[sz]};
        const glm::vec3 normal = glm::normalize(face[0] + face[1] + face[2]);
        // The corner order must run counter-clockwise seen from outside, and flipping one sign
        // reverses it. Corners 0, 2, 4 give a cross product of (1, 1, 1), along the normal, and
        // stay; corners 1, 2, 4 give (1, -1, -1) against a normal towards (-1, 1, 1), so two
        // corners swap.
        if (glm::dot(glm::cross(face[1] - face[0], face[2] - face[0]), normal) < 0) {
          std::swap(face[1], face[2]);
        }
        for (const glm::vec3& p : face) {
          // The index is read before the position is pushed, so it is the new vertex's own.
          // Corners are not shared between faces, because each face needs its own normal: 8 faces
          // make 24 vertices.
          surface.indices.push_back(static_cast<std::uint32_t>(surface.positions.size()));
          surface.positions.push_back(static_cast<float>(kPlaceholderRadius) * p);
          surface.normals.push_back(normal);
        }
      }
    }
  }
  auto mesh = std::make_shared<engine::ArrayMesh>();
  mesh->set_name("explosion_placeholder");
  mesh->add_surface(std::move(surface));
  return mesh;
}

// Where a fragment's explosion goes: over its centroid when that lies on its land, otherwise
// over the middle of the slab's top triangle nearest to it (a crescent's centroid may be at sea).
glm::dvec3 explosion_direction(const Body& fragment, const SlabMesh& slab, double top_radius) {
  const glm::dvec3 centre = glm::normalize(slab.origin);
  if (std::any_of(fragment.polygons.begin(), fragment.polygons.end(),
                  [&](const SpherePolygon& polygon) { return polygon_contains(polygon, centre); })) {
    return centre;
  }
  // The centroid direction remains the answer if no triangle passes the top test. A dot product of
  // unit vectors is never below -1, so starting at -2 lets the first top triangle win.
  glm::dvec3 best = centre;
  double best_nearness = -2.0;
  // Adding 2 to i, rather than subtracting from the unsigned size, keeps an empty index list from
  // wrapping round.
  for (std::size_t i = 0; i + 2 < slab.indices.size(); i += 3) {
    glm::dvec3 middle(0.0);
    bool top = true;
    for (std::size_t k = 0; k < 3; ++k) {
      // Slab positions are stored relative to its origin; adding the origin back gives the point
      // on the globe, whose length can be compared with the top radius.
      const glm::dvec3 p = slab.origin + glm::dvec3(slab.positions[slab.indices[i + k]]);
      // All three corners must lie at the top radius, which drops any triangle that reaches lower
      // down the slab.
      top = top && std::abs(glm::length(p) - top_radius) < 1e-3;
      middle += p;
    }
    // The sum needs no division by three, since only its direction is used.
    const glm::dvec3 direction = glm::normalize(middle);
    // The dot product is the cosine of the angle to the centroid, so larger means nearer. On a tie
    // the earlier triangle stays.
    if (top && glm::dot(direction, centre) > best_nearness) {
      best_nearness = glm::dot(direction, centre);
      best = direction;
    }
  }
  return best;
}

// 64-bit FNV-1a.
std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    // The xor comes before the multiplication, and the product wraps modulo 2^64 by design. The
    // cast keeps a character with its high bit set from being sign-extended into the upper bits.
    // These steps fix the partition seeds, so changing them would give each version another seed.
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  return hash;
}

// The whole continent's body and slab by name, or nothing after a line.
std::optional<std::pair<const Body*, const SlabMesh*>> find_continent(const Geography& geography,
                                                                      std::string_view name) {
  // A body and its mesh share one index. The size check covers a geography with fewer meshes than
  // bodies. The pointers returned point into the geography, which must outlive them.
  if (const auto i = find_body(geography, name); i && *i < geography.meshes.size()) {
    return std::make_pair(&geography.bodies[*i], &geography.meshes[*i]);
  }
  engine::log_error("tools", "broken versions: no continent named ", name, " in the geography");
  return std::nullopt;
}

}  // namespace

std::span<const BrokenVersion> modelled_broken_versions() {
  return kVersions;
}

std::optional<BrokenVersion> find_modelled_broken_version(std::string_view continent, int version) {
  for (const BrokenVersion& entry : kVersions) {
    if (entry.continent == continent && entry.version == version) {
      return entry;
    }
  }
  return std::nullopt;
}

// The seed follows from the name alone, so a version gets the same seed in each run, whatever its
// place in the table. Changing how names are built changes the seeds too.
std::uint64_t broken_version_seed(std::string_view continent, int version) {
  return fnv1a(broken_scene_name(continent, version));
}

std::string broken_scene_name(std::string_view continent, int version) {
  return std::string(continent) + "_broken_" + std::to_string(version);
}

std::filesystem::path broken_scene_path(const std::filesystem::path& content_dir, std::string_view continent,
                                        int version) {
  return content_dir / "continents" / std::string(continent) /
         (broken_scene_name(continent, version) + ".glb");
}

// Works in two passes, slabs first and placeholders after, so the root's children are all the
// fragments followed by all the explosions, both in the order of the fragments.
std::unique_ptr<engine::RigidBody3D> make_modelled_broken_scene(const Body& continent, const SlabMesh& whole,
                                                                int version,
                                                                const std::vector<Body>& fragments,
                                                                const SlabMaterials& materials) {
  const engine::Transform frame = continent_frame(whole);
  auto root = std::make_unique<engine::RigidBody3D>(broken_scene_name(continent.name, version));
  root->set_transform(frame);
  root->set_mass(continent_mass(body_area_km2(continent)));
  // One set of options serves both the slabs and the placeholders, so the explosions sit at the
  // radius the slabs were built with.
  const SlabOptions slab_options;
  std::vector<glm::dvec3> centres;
  for (const Body& fragment : fragments) {
    const std::optional<SlabMesh> slab = build_slab_mesh(fragment, slab_options);
    if (!slab) {
      engine::log_error("tools", root->name(), ": fragment ", fragment.name, " has no slab");
      // The unfinished root is freed here with the slabs already added.
      return nullptr;
    }
    std::unique_ptr<engine::MeshInstance3D> node = make_slab_node_in_frame(*slab, frame);
    set_slab_materials(*node->mesh(), materials);
    root->add_child(std::move(node));
    centres.push_back(explosion_direction(fragment, *slab, slab_options.top_radius));
  }
  const std::shared_ptr<engine::ArrayMesh> placeholder = placeholder_mesh();
  for (std::size_t i = 0; i < centres.size(); ++i) {
    auto node = std::make_unique<engine::MeshInstance3D>("explosion" + std::to_string(i + 1));
    node->set_mesh(placeholder);
    // The root already carries the frame, so the globe position is brought into the root's own
    // space; otherwise the frame would be applied twice.
    node->set_position(frame.xform_inv(slab_options.top_radius * centres[i]));
    root->add_child(std::move(node));
  }
  return root;
}

// Each step runs only if the one before it succeeded: find the continent, partition it, build the
// scene, save it, then measure the fragments.
std::optional<BrokenVersionStats> build_modelled_broken_scene(const Geography& geography,
                                                              const std::filesystem::path& content_dir,
                                                              const BrokenVersion& entry,
                                                              const SlabMaterials& materials) {
  const auto found = find_continent(geography, entry.continent);
  if (!found) {
    return std::nullopt;
  }
  const auto [continent, whole] = *found;
  const std::optional<std::vector<Body>> fragments =
      partition_continent(*continent, entry.fragments, broken_version_seed(entry.continent, entry.version));
  if (!fragments) {
    engine::log_error("tools", "broken versions: ", broken_scene_name(entry.continent, entry.version),
                      " could not be partitioned");
    return std::nullopt;
  }
  const std::unique_ptr<engine::RigidBody3D> scene =
      make_modelled_broken_scene(*continent, *whole, entry.version, *fragments, materials);
  // A null scene skips the save; its failure was logged while it was being built.
  if (!scene ||
      !engine::ok_or_log(
          engine::save_scene_glb(*scene, broken_scene_path(content_dir, entry.continent, entry.version)),
          "tools")) {
    return std::nullopt;
  }
  // The count comes from the partition itself, not from the table entry.
  BrokenVersionStats row{std::string(entry.continent), entry.version, static_cast<int>(fragments->size()),
                         0.0, 0.0};
  for (const Body& fragment : *fragments) {
    const double area = body_area_km2(fragment);
    // Zero stands for no fragment seen yet; a plain minimum would stay at 0. Areas of 300, 200 and
    // 500 give a smallest of 300, then 200, then 200.
    row.smallest_km2 = row.smallest_km2 == 0.0 ? area : std::min(row.smallest_km2, area);
    row.largest_km2 = std::max(row.largest_km2, area);
  }
  return row;
}

std::optional<std::vector<BrokenVersionStats>> build_modelled_broken_scenes(
    const Geography& geography, const std::filesystem::path& content_dir, const SlabMaterials& materials) {
  std::vector<BrokenVersionStats> rows;
  for (const BrokenVersion& entry : modelled_broken_versions()) {
    std::optional<BrokenVersionStats> row =
        build_modelled_broken_scene(geography, content_dir, entry, materials);
    if (!row) {
      // The first failure ends the run without a table, but scenes written before it stay on disk.
      return std::nullopt;
    }
    rows.push_back(std::move(*row));
  }
  for (const std::string& line : broken_versions_table(rows)) {
    engine::print(line);
  }
  return rows;
}

std::vector<std::string> broken_versions_table(const std::vector<BrokenVersionStats>& rows) {
  std::vector<std::string> lines;
  char line[128];
  // The header and the rows use the same column widths, so a width changed in one must change in
  // the other. Areas are rounded to whole numbers.
  std::snprintf(line, sizeof line, "%-15s %7s %9s %12s %12s", "continent", "version", "fragments",
                "smallest_km2", "largest_km2");
  lines.emplace_back(line);
  for (const BrokenVersionStats& row : rows) {
    std::snprintf(line, sizeof line, "%-15s %7d %9d %12.0f %12.0f", row.continent.c_str(), row.version,
                  row.fragments, row.smallest_km2, row.largest_km2);
    lines.emplace_back(line);
  }
  return lines;
}

}  // namespace drift::tools
