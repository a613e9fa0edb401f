// GLSL text: the preludes the renderer puts in front of every shader, and
// the bodies of the built-in shader "standard" for StandardMaterial3D.
//
// What a shader body may use (declared by the preludes):
//   vertex:   in a_position (vec3), a_normal (vec3), a_uv (vec2), a_color (vec4);
//             uniforms u_model, u_view, u_projection (mat4), u_normal_matrix (mat3),
//             u_camera_position (vec3), u_point_size, u_time (float).
//   fragment: out frag_color; uniforms u_model, u_camera_position, u_time,
//             u_light_direction (the way the light travels), u_light_color
//             (colour × energy), u_ambient; functions
//             vec3 light_surface(vec3 albedo, vec3 normal, vec3 world_position, float specular)
//             vec4 encode_output(vec4 linear_color) — every shader writes frag_color through it.
// A material parameter reaches the shader as the uniform of the same name.
#pragma once

#include <string_view>

namespace engine::shader_sources {

std::string_view vertex_prelude();
std::string_view fragment_prelude();

std::string_view standard_vertex();
std::string_view standard_fragment();

}  // namespace engine::shader_sources
