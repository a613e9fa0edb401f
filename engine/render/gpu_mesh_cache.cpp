/*
 * Keeps an uploaded copy of each drawn mesh, keyed by mesh id, and refreshes it when the version
 * differs. get() sends every surface through fill(), which interleaves the arrays and uploads
 * them; prune() and the destructor give the GL names back through release(). Entries hold only a
 * weak pointer, so the cache keeps no mesh alive. Calls that touch GL, the destructor included,
 * need the context current.
 */
#include "engine/render/gpu_mesh_cache.h"

#include <cstddef>

namespace engine {
namespace {

// The attribute locations 0 to 3 set in fill() follow this field order, and vertex shaders have to
// declare their inputs to match.
struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
  glm::vec4 color;
};

void attribute(GLuint index, GLint components, std::size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offset));
}

}  // namespace

GpuMeshCache::~GpuMeshCache() {
  for (auto& [key, entry] : entries_)
    release(entry.surfaces);
}

const std::vector<GpuSurface>& GpuMeshCache::get(const std::shared_ptr<ArrayMesh>& mesh) {
  // A new id gets an empty entry whose source counts as expired, so the first call uploads.
  Entry& entry = entries_[mesh->id()];
  if (entry.source.expired() || entry.version != mesh->version()) {
    // Geometry rewritten every frame (particles) keeps its buffers and only refills them.
    if (entry.surfaces.size() != static_cast<std::size_t>(mesh->surface_count())) {
      release(entry.surfaces);
      entry.surfaces.resize(static_cast<std::size_t>(mesh->surface_count()));
    }
    for (int i = 0; i < mesh->surface_count(); ++i) {
      fill(entry.surfaces[static_cast<std::size_t>(i)], mesh->surface(i));
    }
    entry.source = mesh;
    entry.version = mesh->version();
  }
  return entry.surfaces;
}

void GpuMeshCache::prune() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.source.expired()) {
      release(it->second.surfaces);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void GpuMeshCache::fill(GpuSurface& g, const MeshSurface& s) {
  std::vector<Vertex> vertices(s.positions.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    vertices[i].position = s.positions[i];
    // A present array is indexed by position, so it needs at least as many elements as positions.
    vertices[i].normal = s.normals.empty() ? glm::vec3(0.0f) : s.normals[i];
    vertices[i].uv = s.uvs.empty() ? glm::vec2(0.0f) : s.uvs[i];
    vertices[i].color = s.colors.empty() ? glm::vec4(1.0f) : s.colors[i];
  }
  g.mode = s.primitive == PrimitiveType::Points ? GL_POINTS : GL_TRIANGLES;
  // Attribute pointers refer to the buffer's name, not its storage, so they are set once and
  // survive each glBufferData.
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    attribute(0, 3, offsetof(Vertex, position));
    attribute(1, 3, offsetof(Vertex, normal));
    attribute(2, 2, offsetof(Vertex, uv));
    attribute(3, 4, offsetof(Vertex, color));
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  if (!s.indices.empty()) {
    if (!g.ebo)
      glGenBuffers(1, &g.ebo);
    // The element buffer binding is part of the vertex array bound above.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.indices.size() * sizeof(std::uint32_t)),
                 s.indices.data(), GL_STATIC_DRAW);
    g.count = static_cast<GLsizei>(s.indices.size());
  } else {
    // Renderer::draw_item() picks the indexed call by a non-zero ebo, so one left from an indexed
    // version has to go.
    if (g.ebo) {
      glDeleteBuffers(1, &g.ebo);
      g.ebo = 0;
    }
    g.count = static_cast<GLsizei>(vertices.size());
  }
  glBindVertexArray(0);
}

void GpuMeshCache::release(std::vector<GpuSurface>& surfaces) {
  for (GpuSurface& g : surfaces) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    if (g.ebo)
      glDeleteBuffers(1, &g.ebo);
  }
  surfaces.clear();
}

}  // namespace engine
