// The shared resources of one glTF file being read — meshes, materials,
// textures — each made once and handed to every node that names it, plus
// the extras of any JSON object read through the value notation (so
// {"$vec3": ...} and the order of keys come through as the file has them).
// A fault is survived here: it is logged once ("[assets] error: <file>: mesh
// ...") naming the file and the mesh, material or image, the part is left
// out (null), and the rest of the scene still loads.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/gltf_model.h"
#include "engine/core/result.h"
#include "engine/notation/value.h"
#include "engine/scene/mesh.h"
#include "engine/scene/texture.h"

namespace engine {

class GltfResources {
 public:
  // json is the file's JSON chunk as written (the order tinygltf does not keep).
  GltfResources(const tinygltf::Model& model, const nlohmann::ordered_json& json, std::string file);

  const std::string& file() const { return file_; }

  // The JSON object at json[array][index], or null.
  const nlohmann::ordered_json* object(const char* array, int index) const;
  // The extras of a JSON object as a Dictionary; empty when there are none
  // (a line names `what` when they are not a dictionary or not readable).
  Dictionary extras_of(const nlohmann::ordered_json* object, std::string_view what) const;

  // The mesh at index, built once; null (after a line) when it cannot be read.
  std::shared_ptr<ArrayMesh> mesh(int index);
  // The POSITION values of every primitive of the mesh, duplicates dropped: a hull's points.
  std::vector<Vec3> positions(int mesh_index);
  // The material at index. vertex_colors says whether the surface has colours
  // and is what turns them on unless the material's extras say otherwise.
  std::shared_ptr<Material> material(int index, bool vertex_colors);
  // The texture at index (its image decoded once), or null.
  std::shared_ptr<const Texture> texture(int index);

 private:
  std::shared_ptr<Material> make_material(int index, bool vertex_colors, const Dictionary& extras);
  // A primitive as a surface: type, attributes, indices, drawing order,
  // material and name, in that order; an error naming the file, mesh and
  // primitive when a step fails.
  Result<MeshSurface> make_surface(int mesh_index, int primitive_index);
  std::shared_ptr<Material> surface_material(const tinygltf::Primitive& prim, bool vertex_colors);
  std::string surface_name(int mesh_index, int primitive_index) const;
  // The mesh's own name, or mesh_<index> when it has none.
  std::string mesh_name(int mesh_index) const;
  std::shared_ptr<const Texture> image(int index);
  void complain(std::string_view what) const;

  const tinygltf::Model& model_;
  const nlohmann::ordered_json& json_;
  std::string file_;
  std::map<int, std::shared_ptr<ArrayMesh>> meshes_;
  std::map<int, Dictionary> material_extras_;
  std::map<std::pair<int, int>, std::shared_ptr<Material>> materials_;
  std::map<int, std::shared_ptr<const Texture>> images_;
  std::shared_ptr<Material> vertex_color_default_;
};

}  // namespace engine
