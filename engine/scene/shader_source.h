// ShaderSource: a shader that ShaderMaterials name, as a game hands it to the
// renderer: the name and the GLSL bodies of its two stages (what a body may
// use is listed in engine/render/shader_sources.h). Plain data that touches
// no GL, so a game declares its shaders without linking the renderer.
#pragma once

#include <string_view>

namespace engine {

struct ShaderSource {
  // What ShaderMaterial::shader_name() gives to draw with it.
  std::string_view name;
  // Empty: the standard vertex stage, which passes v_world, v_normal, v_uv
  // and v_color on to the fragment stage.
  std::string_view vertex;
  std::string_view fragment;
};

}  // namespace engine
