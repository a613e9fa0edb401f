// Bodies and fragments as the level builder places them.
#include "tools/levels/body_shapes.h"

#include <cmath>
#include <string_view>

#include <glm/geometric.hpp>

#include "engine/scene/mesh_instance_3d.h"

namespace drift::tools {
namespace {

// Faces whose normal lies this close to the horizontal are walls: seen from
// the centre they are lines, and the faces above and below cover them.
constexpr double kWallCosine = 0.3;

// Between the continent and the mesh in a fragment's name.
constexpr std::string_view kFragmentInfix = "_fragment_";

// Appends the subtree's faces that are not walls.
void collect_triangles(const engine::Node& node, std::vector<Triangle>& out) {
  // The name test skips only this mesh's own faces; its children are still walked below.
  if (const auto* mesh_node = dynamic_cast<const engine::MeshInstance3D*>(&node);
      mesh_node && mesh_node->mesh() && !mesh_node->name().starts_with("AzijaCilindar")) {
    const engine::Transform global = mesh_node->global_transform();
    const engine::ArrayMesh& mesh = *mesh_node->mesh();
    for (int s = 0; s < mesh.surface_count(); ++s) {
      const engine::MeshSurface& surface = mesh.surface(s);
      if (surface.primitive != engine::PrimitiveType::Triangles) {
        continue;
      }
      // Without indices the positions are read in order, three to a triangle. The test i + 2 <
      // corners drops an incomplete last group, so 7 corners give two triangles, and an empty
      // surface gives none.
      const std::size_t corners = surface.indices.empty() ? surface.positions.size() : surface.indices.size();
      for (std::size_t i = 0; i + 2 < corners; i += 3) {
        Triangle t;
        for (int k = 0; k < 3; ++k) {
          const std::size_t index = surface.indices.empty() ? i + k : surface.indices[i + k];
          t[k] = global.xform(engine::Vec3(surface.positions[index]));
        }
        const engine::Vec3 normal = glm::cross(t[1] - t[0], t[2] - t[0]);
        // The sum points the same way as the average of the corners. The test below scales its
        // limit by both lengths, so neither vector has to be normalised first.
        const engine::Vec3 middle = t[0] + t[1] + t[2];
        const double lengths = glm::length(normal) * glm::length(middle);
        // The absolute value keeps faces turned towards the centre as well as away from it, so
        // winding does not matter. At 0.3 a face is dropped once its normal leans more than about
        // 72.5° from the line out of the centre. The zero test is needed for triangles without
        // area, since 0 < 0 would let them through.
        if (lengths == 0.0 || std::abs(glm::dot(normal, middle)) < kWallCosine * lengths) {
          continue;
        }
        out.push_back(t);
      }
    }
  }
  for (std::size_t i = 0; i < node.child_count(); ++i) {
    collect_triangles(*node.child(i), out);
  }
}

}  // namespace

std::vector<Triangle> world_triangles(const engine::Node& node) {
  std::vector<Triangle> out;
  collect_triangles(node, out);
  return out;
}

std::vector<BodyShape> whole_body_shapes(const engine::Node& world_root) {
  std::vector<BodyShape> out;
  for (std::size_t i = 0; i < world_root.child_count(); ++i) {
    const engine::RigidBody3D* body = as_whole_body(world_root.child(i));
    if (!body) {
      continue;
    }
    // The triangles are taken where the body stands now, so they agree with the transform stored
    // beside them.
    out.push_back({body->name(), body->global_transform(), world_triangles(*body), {}});
  }
  return out;
}

std::vector<BodyShape> fragment_shapes(const engine::Node3D& broken_root, const std::string& continent) {
  std::vector<BodyShape> out;
  const engine::Basis root_rotation = engine::Basis::from_euler(broken_root.rotation());
  for (std::size_t i = 0; i < broken_root.child_count(); ++i) {
    const auto* mesh = dynamic_cast<const engine::MeshInstance3D*>(broken_root.child(i));
    if (!mesh || !mesh->name().starts_with("Sphere")) {
      continue;
    }
    // The break: the mesh's global transform, then the broken scene's
    // rotation in place of its own; the mesh moves into the body at position
    // zero and keeps its own basis.
    const engine::Transform mesh_global = mesh->global_transform();
    BodyShape fragment;
    fragment.name = fragment_body_name(continent, mesh->name());
    // The rotation comes from the root alone, while scale and position come from the mesh's global
    // transform.
    fragment.target =
        engine::Transform(root_rotation.scaled_local(mesh_global.basis.get_scale()), mesh_global.origin);
    const engine::Transform mesh_in_body(mesh->transform().basis, engine::Vec3(0.0));
    const engine::Transform mesh_placed = fragment.target * mesh_in_body;
    // world_triangles gives points in the mesh's present place. The inverse takes them back to the
    // mesh's own frame and mesh_placed carries them to the fragment's place, so the mesh's basis
    // must be invertible. Walls were already sorted out in the present place, before this move.
    const engine::Transform to_placed = mesh_placed * mesh_global.affine_inverse();
    for (const Triangle& t : world_triangles(*mesh)) {
      fragment.triangles.push_back({to_placed.xform(t[0]), to_placed.xform(t[1]), to_placed.xform(t[2])});
    }
    for (std::size_t k = 0; k < mesh->child_count(); ++k) {
      const auto* pin = dynamic_cast<const engine::Node3D*>(mesh->child(k));
      if (!pin || !pin->name().starts_with("pin")) {
        continue;
      }
      const engine::Transform& local = pin->transform();
      // The pin's transform is applied to its own origin, which differs from the origin itself: an
      // unrotated, unscaled pin at (1, 0, 0) gives (2, 0, 0), before the mesh's basis is applied.
      fragment.pins.push_back(
          {pin->name(), mesh_in_body.xform(local.xform(local.origin)), pin->converted_position()});
    }
    out.push_back(std::move(fragment));
  }
  return out;
}

std::string fragment_body_name(const std::string& continent, const std::string& mesh) {
  std::string name = continent;
  return name.append(kFragmentInfix).append(mesh);
}

std::string fragment_mesh_name(const BodyShape& fragment, const std::string& continent) {
  // The name is cut by length alone, so the fragment must belong to this continent. For "africa"
  // the first 6 + 10 = 16 characters go. A name shorter than the cut makes substr throw.
  return fragment.name.substr(continent.size() + kFragmentInfix.size());
}

engine::Vec3 body_direction(const BodyShape& body) {
  const double length = glm::length(body.target.origin);
  // A body whose origin is the centre has no direction, so it gets straight up instead of a
  // division by zero.
  return length > 0 ? body.target.origin / length : engine::Vec3(0, 1, 0);
}

}  // namespace drift::tools
