// Textures made at build time (derived from system data, such as an image
// that may not be redistributed) never go into a scene file. A material names
// one instead, by file name, under its extras key "generated_texture" (and,
// for a shader material, "generated_texture_parameter", by default
// "color_texture"); the loader takes the file from generated_dir(). Each
// material's binding is remembered so that saving writes the key back rather
// than the pixels.
// Safe from any thread (scenes load on workers). Needs engine/scene.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/result.h"
#include "engine/scene/material.h"

namespace engine {

// The shader parameter a generated texture fills when the material does not name one.
inline constexpr std::string_view kGeneratedTextureParameter = "color_texture";

struct GeneratedTexture {
  // A file name inside generated_dir(), such as "sea.png".
  std::string file;
  // The parameter it fills on a ShaderMaterial; a StandardMaterial3D takes it as albedo.
  std::string parameter = std::string(kGeneratedTextureParameter);
  bool operator==(const GeneratedTexture&) const = default;
};

// Loads generated_dir()/file into the material (a StandardMaterial3D's albedo
// texture, or a ShaderMaterial's parameter) and remembers the binding. A
// missing or unreadable file leaves the material without that texture (the
// binding is still remembered, so saving names the file) and gives an error
// naming the file; the caller says which material it was for.
Result<void> bind_generated_texture(const std::shared_ptr<Material>& material, GeneratedTexture texture);

// The material's binding while its slot still holds what the binding put
// there (the loaded texture, or nothing when the file was missing); nothing
// once another texture has replaced it or for a material never bound.
std::optional<GeneratedTexture> generated_texture_of(const Material& material);

}  // namespace engine
