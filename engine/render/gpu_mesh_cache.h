// GPU copies of meshes: one vertex array per surface (interleaved position,
// normal, uv and colour; missing arrays are filled with defaults), uploaded
// the first time a mesh is drawn and refilled when its version changes;
// prune() frees the copies of meshes that are gone.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/scene/mesh.h"

namespace engine {

struct GpuSurface {
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ebo = 0;  // 0 when the surface draws its vertices in order
  GLsizei count = 0;
  GLenum mode = GL_TRIANGLES;
};

class GpuMeshCache {
 public:
  GpuMeshCache() = default;
  ~GpuMeshCache();
  GpuMeshCache(const GpuMeshCache&) = delete;
  GpuMeshCache& operator=(const GpuMeshCache&) = delete;

  // The surfaces of mesh on the GPU, in the mesh's surface order.
  const std::vector<GpuSurface>& get(const std::shared_ptr<ArrayMesh>& mesh);
  // Deletes the copies whose mesh no longer exists.
  void prune();

 private:
  struct Entry {
    std::weak_ptr<ArrayMesh> source;
    std::uint64_t version = 0;
    std::vector<GpuSurface> surfaces;
  };

  // Uploads a surface, reusing g's GL objects when it has them.
  static void fill(GpuSurface& g, const MeshSurface& s);
  static void release(std::vector<GpuSurface>& surfaces);

  std::unordered_map<std::uint64_t, Entry> entries_;
};

}  // namespace engine
