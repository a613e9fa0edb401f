// ArrayMesh: geometry as surfaces of plain arrays (positions, and optionally
// normals, uvs, colours and indices), each drawn as triangles or points with
// its own material. Float vertex data, as the GPU takes it. The renderer
// uploads a mesh when it first draws it and again after version() changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/material.h"

namespace engine {

enum class PrimitiveType : std::uint8_t { Triangles, Points };

struct MeshSurface {
  PrimitiveType primitive = PrimitiveType::Triangles;
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;      // empty, or one per position
  std::vector<glm::vec2> uvs;          // empty, or one per position
  std::vector<glm::vec4> colors;       // empty, or one per position (linear unless the material says sRGB)
  std::vector<std::uint32_t> indices;  // empty: positions are taken in order
  std::shared_ptr<Material> material;
  std::string name;
};

// Axis-aligned box in the mesh's own frame.
struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
};

class ArrayMesh {
 public:
  ArrayMesh();
  ArrayMesh(const ArrayMesh&) = delete;
  ArrayMesh& operator=(const ArrayMesh&) = delete;

  // Appends a surface and returns its index. Arrays of the wrong length,
  // indices past the end or a triangle list not in threes print one line
  // naming the mesh and give -1; the mesh is then unchanged.
  int add_surface(MeshSurface surface);
  // How many surfaces the mesh has.
  int surface_count() const { return static_cast<int>(surfaces_.size()); }
  // The surface at index; the index must exist.
  const MeshSurface& surface(int index) const;
  // The surface's own material; a bad index prints a line and gives nullptr.
  std::shared_ptr<Material> surface_get_material(int index) const;
  // Gives a surface its own material; a bad index prints a line.
  void surface_set_material(int index, std::shared_ptr<Material> material);
  // Exchanges a surface with the given one (checked as add_surface checks it)
  // and hands the old arrays back, so geometry rebuilt every frame can reuse
  // two sets of buffers. A bad index or bad arrays print one line and give
  // false; nothing changes then.
  bool swap_surface(int index, MeshSurface& surface);
  // Removes every surface.
  void clear_surfaces();

  // Bounds of every surface's positions (a zero box at the origin for an empty mesh).
  Aabb aabb() const { return aabb_; }
  // A new mesh with copies of the arrays; materials are shared, not copied.
  std::shared_ptr<ArrayMesh> duplicate() const;

  // The name error lines use.
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  // Unique per mesh for the run (GPU caches key on it).
  std::uint64_t id() const { return id_; }
  // Grows whenever the geometry changes.
  std::uint64_t version() const { return version_; }

 private:
  bool surface_index_ok(int index, const char* what) const;
  void update_aabb();

  std::uint64_t id_;
  std::uint64_t version_ = 0;
  std::string name_;
  std::vector<MeshSurface> surfaces_;
  Aabb aabb_;
};

}  // namespace engine
