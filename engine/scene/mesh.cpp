/*
 * Stores mesh surfaces, letting new geometry in only after its arrays have been checked against
 * each other. Adding, swapping and clearing then follow one path: change the list, rebuild the
 * bounds over all surfaces, and raise the version that tells the renderer to upload again. Setting
 * a material skips the last two steps, since it leaves the vertex data as it was.
 */
#include "engine/scene/mesh.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/resource_id.h"

namespace engine {
namespace {

// Why a surface cannot be drawn, or an empty text when it can.
std::string surface_fault(const MeshSurface& s) {
  const std::size_t n = s.positions.size();
  if (!s.normals.empty() && s.normals.size() != n)
    return "normals do not match the positions";
  if (!s.uvs.empty() && s.uvs.size() != n)
    return "uvs do not match the positions";
  if (!s.colors.empty() && s.colors.size() != n)
    return "colours do not match the positions";
  // With 4 positions the highest index allowed is 3.
  for (std::uint32_t i : s.indices) {
    if (i >= n)
      return "index " + std::to_string(i) + " past " + std::to_string(n) + " positions";
  }
  // Corners drawn, not positions stored: 4 positions with 6 indices make two triangles and pass,
  // while the same 4 without indices are refused. An empty surface has 0 corners and passes.
  const std::size_t count = s.indices.empty() ? n : s.indices.size();
  if (s.primitive == PrimitiveType::Triangles && count % 3 != 0) {
    return "a triangle list of " + std::to_string(count) + " corners";
  }
  return {};
}

std::string label(const std::string& name) {
  return name.empty() ? std::string("(unnamed)") : name;
}

}  // namespace

ArrayMesh::ArrayMesh() : id_(next_resource_id()) {}

int ArrayMesh::add_surface(MeshSurface surface) {
  // Checked before anything is touched, so a refused surface leaves the list, the bounds and the
  // version as they were.
  if (std::string fault = surface_fault(surface); !fault.empty()) {
    log_warning("scene", "ArrayMesh ", label(name_), ": surface refused, ", fault);
    return -1;
  }
  surfaces_.push_back(std::move(surface));
  update_aabb();
  ++version_;
  return surface_count() - 1;
}

const MeshSurface& ArrayMesh::surface(int index) const {
  assert(index >= 0 && index < surface_count() && "surface index out of range");
  return surfaces_[static_cast<std::size_t>(index)];
}

bool ArrayMesh::surface_index_ok(int index, const char* what) const {
  if (index >= 0 && index < surface_count())
    return true;
  log_warning("scene", "ArrayMesh ", label(name_), ": ", what, " of surface ", std::to_string(index),
              ", which does not exist");
  return false;
}

std::shared_ptr<Material> ArrayMesh::surface_get_material(int index) const {
  if (!surface_index_ok(index, "material asked"))
    return nullptr;
  return surfaces_[static_cast<std::size_t>(index)].material;
}

void ArrayMesh::surface_set_material(int index, std::shared_ptr<Material> material) {
  if (!surface_index_ok(index, "material set"))
    return;
  surfaces_[static_cast<std::size_t>(index)].material = std::move(material);
}

bool ArrayMesh::swap_surface(int index, MeshSurface& surface) {
  if (!surface_index_ok(index, "swap"))
    return false;
  if (std::string fault = surface_fault(surface); !fault.empty()) {
    log_warning("scene", "ArrayMesh ", label(name_), ": surface refused, ", fault);
    return false;
  }
  // The whole struct is exchanged, material and name included, so the caller must fill those in
  // too if the surface is to keep them.
  std::swap(surfaces_[static_cast<std::size_t>(index)], surface);
  update_aabb();
  ++version_;
  return true;
}

void ArrayMesh::clear_surfaces() {
  surfaces_.clear();
  update_aabb();
  // Counts on from the old value; a reset could bring back a number the renderer has already seen
  // for this id.
  ++version_;
}

std::shared_ptr<ArrayMesh> ArrayMesh::duplicate() const {
  // The constructor gives the copy its own id and a version of 0, so it shares no GPU cache entry
  // with the source.
  auto copy = std::make_shared<ArrayMesh>();
  copy->name_ = name_;
  copy->surfaces_ = surfaces_;
  copy->aabb_ = aabb_;
  return copy;
}

void ArrayMesh::update_aabb() {
  bool first = true;
  aabb_ = Aabb{};
  for (const MeshSurface& s : surfaces_) {
    for (const glm::vec3& p : s.positions) {
      // The first position replaces the zero box instead of growing it; otherwise a mesh spanning
      // x 5 to 7 would get bounds from 0 to 7.
      aabb_.min = first ? p : glm::min(aabb_.min, p);
      aabb_.max = first ? p : glm::max(aabb_.max, p);
      first = false;
    }
  }
}

}  // namespace engine
