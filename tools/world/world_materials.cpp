// The world's materials. Needs engine/scene and engine/assets.
#include "tools/world/world_materials.h"

#include <glm/vec3.hpp>

#include "engine/assets/generated_texture.h"
#include "engine/core/log.h"

namespace drift::tools {

namespace {

// A texture the build makes; a world scene without it still builds, and says so.
void bind_built_texture(const std::shared_ptr<engine::Material>& material, std::string file) {
  if (const engine::Result<void> bound = engine::bind_generated_texture(material, {std::move(file)}); !bound)
    engine::log_error("tools", "world scenes: ", bound.error().message());
}

std::shared_ptr<engine::StandardMaterial3D> land_material() {
  auto m = std::make_shared<engine::StandardMaterial3D>();
  m->set_name("earth");
  // Land is matte; the ocean carries the highlight.
  m->set_specular(0.1);
  bind_built_texture(m, "earth.jpg");
  return m;
}

}  // namespace

std::shared_ptr<engine::StandardMaterial3D> make_rock_material() {
  auto m = std::make_shared<engine::StandardMaterial3D>();
  m->set_name("rock");
  // The colour is the walls' own, per vertex; the light and the walls' normals shade it.
  m->set_vertex_color_use_as_albedo(true);
  m->set_specular(0.05);
  return m;
}

SlabMaterials make_slab_materials() {
  return {land_material(), make_rock_material()};
}

namespace {

std::shared_ptr<engine::ShaderMaterial> ocean_material() {
  auto m = std::make_shared<engine::ShaderMaterial>("ocean");
  m->set_name("ocean");
  // At rest there is no wave; the snap sets origin, radius and strength, the animation runs them.
  m->set_shader_parameter("shockwave_origin", glm::dvec3(0.0, 0.0, 10.0));
  m->set_shader_parameter("shockwave_radius", 0.0);
  m->set_shader_parameter("shockwave_width", 1.0);
  m->set_shader_parameter("shockwave_strength", 0.0);
  bind_built_texture(m, "ocean.png");
  return m;
}

std::shared_ptr<engine::StandardMaterial3D> clouds_material() {
  auto m = std::make_shared<engine::StandardMaterial3D>();
  m->set_name("clouds");
  m->set_transparency(engine::Transparency::Alpha);
  // The image's alpha is the cover; a touch more see-through keeps the land readable.
  m->set_albedo_color(engine::LinearColor(1.0f, 1.0f, 1.0f, 0.85f));
  m->set_specular(0.0);
  bind_built_texture(m, "clouds.png");
  return m;
}

std::shared_ptr<engine::StandardMaterial3D> ghost_material() {
  auto m = std::make_shared<engine::StandardMaterial3D>();
  m->set_name("earth_markers_material");
  m->set_transparency(engine::Transparency::Alpha);
  m->set_vertex_color_use_as_albedo(true);
  // A ghost glows the same on the night side.
  m->set_unshaded(true);
  m->set_specular(0.0);
  return m;
}

}  // namespace

WorldMaterials make_world_materials() {
  return {land_material(), make_rock_material(), ocean_material(), clouds_material(), ghost_material()};
}

}  // namespace drift::tools
