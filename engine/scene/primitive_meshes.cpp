#include "engine/scene/primitive_meshes.h"

#include <cmath>
#include <numbers>

#include "engine/core/log.h"

namespace engine {

std::shared_ptr<ArrayMesh> make_uv_sphere(double radius, int segments, int rings) {
  auto mesh = std::make_shared<ArrayMesh>();
  mesh->set_name("sphere");
  if (segments < 3 || rings < 2 || !(radius > 0)) {
    log_warning("scene", "make_uv_sphere: no sphere of radius ", std::to_string(radius), " with ",
                std::to_string(segments), " segments and ", std::to_string(rings), " rings");
    return mesh;
  }
  constexpr double pi = std::numbers::pi;
  MeshSurface s;
  const auto cols = static_cast<std::uint32_t>(segments) + 1;
  for (int i = 0; i <= rings; ++i) {
    const double v = static_cast<double>(i) / rings;
    const double lat = pi / 2 - v * pi;
    // A pole vertex serves one slice only (the one to its west in the north,
    // to its east in the south): centring its u on that slice keeps the
    // texture from twisting around the pole.
    const double shift = i == 0 ? -0.5 : i == rings ? 0.5 : 0.0;
    for (int j = 0; j <= segments; ++j) {
      const double u = (j + shift) / segments;
      const double lon = u * 2 * pi - pi;
      const glm::dvec3 n(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
      s.positions.emplace_back(n * radius);
      s.normals.emplace_back(n);
      s.uvs.emplace_back(u, v);
    }
  }
  // Counter-clockwise seen from outside; the pole bands skip their degenerate halves.
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(rings); ++i) {
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
      const std::uint32_t a = i * cols + j, b = (i + 1) * cols + j, c = b + 1, d = a + 1;
      if (i != 0)
        s.indices.insert(s.indices.end(), {a, b, d});
      if (i + 1 != static_cast<std::uint32_t>(rings))
        s.indices.insert(s.indices.end(), {d, b, c});
    }
  }
  mesh->add_surface(std::move(s));
  return mesh;
}

std::shared_ptr<ArrayMesh> make_quad(double width, double height) {
  auto mesh = std::make_shared<ArrayMesh>();
  mesh->set_name("quad");
  const float w = static_cast<float>(width) / 2, h = static_cast<float>(height) / 2;
  MeshSurface s;
  s.positions = {{-w, h, 0}, {-w, -h, 0}, {w, -h, 0}, {w, h, 0}};
  s.normals.assign(4, glm::vec3(0, 0, 1));
  s.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  s.indices = {0, 1, 2, 0, 2, 3};
  mesh->add_surface(std::move(s));
  return mesh;
}

}  // namespace engine
