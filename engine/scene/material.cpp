/*
 * Gives materials their ids and keeps a shader material's code and named parameters. An unset
 * parameter is a missing map entry, not a stored empty value, so the setter erases on
 * std::monostate and the getters turn a failed lookup into an empty value or the fallback.
 */
#include "engine/scene/material.h"

#include <utility>

#include "engine/scene/resource_id.h"

namespace engine {

Material::Material() : id_(next_resource_id()) {}

void ShaderMaterial::set_shader_code(std::string vertex, std::string fragment) {
  vertex_code_ = std::move(vertex);
  fragment_code_ = std::move(fragment);
  // Drawn on each call, even when the text is the same as before.
  code_id_ = next_resource_id();
}

void ShaderMaterial::set_shader_parameter(std::string_view name, ShaderValue value) {
  if (std::holds_alternative<std::monostate>(value)) {
    if (auto it = parameters_.find(name); it != parameters_.end())
      parameters_.erase(it);
    return;
  }
  if (auto it = parameters_.find(name); it != parameters_.end()) {
    it->second = std::move(value);
  } else {
    parameters_.emplace(std::string(name), std::move(value));
  }
}

ShaderValue ShaderMaterial::get_shader_parameter(std::string_view name) const {
  auto it = parameters_.find(name);
  return it == parameters_.end() ? ShaderValue{} : it->second;
}

double ShaderMaterial::get_shader_parameter_real(std::string_view name, double fallback) const {
  auto it = parameters_.find(name);
  if (it == parameters_.end())
    return fallback;
  // Only a stored double counts; a vec2 or a texture gives null here and so the fallback.
  const double* v = std::get_if<double>(&it->second);
  return v ? *v : fallback;
}

}  // namespace engine
