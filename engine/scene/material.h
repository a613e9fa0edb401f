// Materials: how a mesh surface is shaded. StandardMaterial3D is the lit
// (or unshaded) material with an albedo colour, texture and vertex colours;
// ShaderMaterial names a shader the renderer knows (or carries its own GLSL)
// and holds its named parameters. Both share the blend and cull state.
// Plain data: the renderer reads it each frame, nothing here touches GL.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include <glm/glm.hpp>

#include "engine/scene/linear_color.h"
#include "engine/scene/texture.h"

namespace engine {

enum class CullMode : std::uint8_t { Back, Front, Disabled };
// Alpha: blended over what is behind, drawn after every opaque surface, far to near.
enum class Transparency : std::uint8_t { Disabled, Alpha };

class Material {
 public:
  virtual ~Material() = default;
  Material(const Material&) = delete;
  Material& operator=(const Material&) = delete;

  // Unique per material for the run (caches key on it).
  std::uint64_t id() const { return id_; }
  // The name error lines use (the asset's material name).
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  // Alpha blending, and drawing after every opaque surface.
  Transparency transparency() const { return transparency_; }
  void set_transparency(Transparency t) { transparency_ = t; }
  bool is_transparent() const { return transparency_ != Transparency::Disabled; }
  // Which faces are not drawn (back faces by default).
  CullMode cull_mode() const { return cull_mode_; }
  void set_cull_mode(CullMode mode) { cull_mode_ = mode; }

 protected:
  Material();

 private:
  std::uint64_t id_;
  std::string name_;
  Transparency transparency_ = Transparency::Disabled;
  CullMode cull_mode_ = CullMode::Back;
};

class StandardMaterial3D : public Material {
 public:
  StandardMaterial3D() = default;

  // Multiplies the texture and the vertex colours; its alpha is the surface's opacity.
  LinearColor albedo_color() const { return albedo_color_; }
  void set_albedo_color(LinearColor c) { albedo_color_ = c; }
  const std::shared_ptr<const Texture>& albedo_texture() const { return albedo_texture_; }
  void set_albedo_texture(std::shared_ptr<const Texture> t) { albedo_texture_ = std::move(t); }
  // Vertex colours multiply the albedo only when this is set.
  bool vertex_color_use_as_albedo() const { return vertex_color_use_as_albedo_; }
  void set_vertex_color_use_as_albedo(bool on) { vertex_color_use_as_albedo_ = on; }
  // The vertex colours were stored sRGB-encoded and are linearised before use.
  bool vertex_color_is_srgb() const { return vertex_color_is_srgb_; }
  void set_vertex_color_is_srgb(bool on) { vertex_color_is_srgb_ = on; }
  // Unshaded surfaces show their albedo as it is, ignoring the light.
  bool unshaded() const { return unshaded_; }
  void set_unshaded(bool on) { unshaded_ = on; }
  // Strength of the highlight of the light, 0 for none.
  double specular() const { return specular_; }
  void set_specular(double s) { specular_ = s; }
  // Diameter in pixels of each point of a point mesh.
  double point_size() const { return point_size_; }
  void set_point_size(double pixels) { point_size_ = pixels; }

 private:
  LinearColor albedo_color_;
  std::shared_ptr<const Texture> albedo_texture_;
  bool vertex_color_use_as_albedo_ = false;
  bool vertex_color_is_srgb_ = false;
  bool unshaded_ = false;
  double specular_ = 0.25;
  double point_size_ = 1.0;
};

// A shader parameter: none (unset), real, vec2, vec3, vec4, colour or texture.
using ShaderValue = std::variant<std::monostate, double, glm::dvec2, glm::dvec3, glm::dvec4, LinearColor,
                                 std::shared_ptr<const Texture>>;

class ShaderMaterial : public Material {
 public:
  ShaderMaterial() = default;
  explicit ShaderMaterial(std::string shader_name) : shader_name_(std::move(shader_name)) {}

  // The name of a shader registered with the renderer (see ShaderSource).
  const std::string& shader_name() const { return shader_name_; }
  void set_shader_name(std::string name) { shader_name_ = std::move(name); }
  // Own GLSL sources; when set they win over the name.
  const std::string& vertex_code() const { return vertex_code_; }
  const std::string& fragment_code() const { return fragment_code_; }
  // Both stages are set.
  bool has_own_code() const { return !vertex_code_.empty() && !fragment_code_.empty(); }
  // Shader bodies as for Renderer::register_shader (the renderer adds the preludes).
  void set_shader_code(std::string vertex, std::string fragment);
  // A fresh id each time the code is set (0 before), never reused in the run:
  // the renderer finds the program for the code by it, without reading the text.
  std::uint64_t code_id() const { return code_id_; }

  // Sets the uniform of that name; std::monostate removes it.
  void set_shader_parameter(std::string_view name, ShaderValue value);
  // The value set under name, or std::monostate when there is none.
  ShaderValue get_shader_parameter(std::string_view name) const;
  // A real parameter, or fallback when it is unset or of another kind.
  double get_shader_parameter_real(std::string_view name, double fallback = 0.0) const;
  // Every parameter set, by name.
  const std::map<std::string, ShaderValue, std::less<>>& shader_parameters() const { return parameters_; }

 private:
  std::string shader_name_;
  std::string vertex_code_;
  std::string fragment_code_;
  std::uint64_t code_id_ = 0;
  std::map<std::string, ShaderValue, std::less<>> parameters_;
};

}  // namespace engine
