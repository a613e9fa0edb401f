/*
 * Supplies the GLSL source as views of string literals, which live as long as the program, so
 * callers may keep them. A prelude has to come first in the joined text, because it carries the
 * #version line and declares the inputs, uniforms and functions the body uses. The standard vertex
 * body passes its v_ outputs to the standard fragment body, so their names and types must agree on
 * both sides.
 */
#include "engine/render/shader_sources.h"

namespace engine::shader_sources {

std::string_view vertex_prelude() {
  return R"glsl(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform mat3 u_normal_matrix;
uniform vec3 u_camera_position;
uniform float u_point_size;
uniform float u_time;
#line 1
)glsl";
}

// light_surface gives a surface with a near-zero normal full light, since normalizing it would
// divide by zero. encode_output applies the sRGB curve per channel and leaves alpha alone: linear
// 0.5 becomes about 0.735. The max() keeps negative values out of pow, where the result is
// undefined.
std::string_view fragment_prelude() {
  return R"glsl(#version 330 core
out vec4 frag_color;
uniform mat4 u_model;
uniform vec3 u_camera_position;
uniform float u_time;
uniform vec3 u_light_direction;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
// Set when the framebuffer cannot encode sRGB itself.
uniform bool u_encode_srgb;

// Lambert with ambient and a small Blinn-Phong highlight, all in linear light.
vec3 light_surface(vec3 albedo, vec3 normal, vec3 world_position, float specular) {
  if (dot(normal, normal) < 1e-12) return albedo * (u_ambient + u_light_color);
  vec3 n = normalize(normal);
  vec3 to_light = -normalize(u_light_direction);
  vec3 to_eye = normalize(u_camera_position - world_position);
  float diffuse = max(dot(n, to_light), 0.0);
  vec3 halfway = normalize(to_light + to_eye);
  float highlight = diffuse > 0.0 ? pow(max(dot(n, halfway), 0.0), 32.0) * specular : 0.0;
  return albedo * (u_ambient + u_light_color * diffuse) + u_light_color * highlight;
}

vec4 encode_output(vec4 c) {
  if (!u_encode_srgb) return c;
  vec3 lo = c.rgb * 12.92;
  vec3 hi = 1.055 * pow(max(c.rgb, vec3(0.0)), vec3(1.0 / 2.4)) - 0.055;
  return vec4(mix(hi, lo, vec3(lessThanEqual(c.rgb, vec3(0.0031308)))), c.a);
}
#line 1
)glsl";
}

// Normals go through their own matrix, since u_model would tilt them under uneven scaling. They
// leave unnormalized; light_surface normalizes them per fragment.
std::string_view standard_vertex() {
  return R"glsl(
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = u_normal_matrix * a_normal;
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_projection * u_view * world;
  gl_PointSize = u_point_size;
}
)glsl";
}

// Vertex colours are made linear before the multiply, as lighting expects. Back faces flip the
// normal, so both sides can be lit. For points, p runs from -1 to 1, so a corner gives 2 and is
// discarded.
std::string_view standard_fragment() {
  return R"glsl(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform vec4 u_albedo;
uniform sampler2D u_albedo_texture;
uniform bool u_use_vertex_color;
uniform bool u_vertex_color_srgb;
uniform bool u_unshaded;
uniform bool u_points;
uniform float u_specular;

vec3 to_linear(vec3 c) {
  vec3 lo = c / 12.92;
  vec3 hi = pow((c + 0.055) / 1.055, vec3(2.4));
  return mix(hi, lo, vec3(lessThanEqual(c, vec3(0.04045))));
}

void main() {
  vec4 albedo = u_albedo * texture(u_albedo_texture, v_uv);
  if (u_use_vertex_color) {
    vec4 vc = v_color;
    if (u_vertex_color_srgb) vc.rgb = to_linear(vc.rgb);
    albedo *= vc;
  }
  if (u_points) {
    // Round points rather than squares.
    vec2 p = gl_PointCoord * 2.0 - 1.0;
    if (dot(p, p) > 1.0) discard;
  }
  vec3 n = gl_FrontFacing ? v_normal : -v_normal;
  vec3 rgb = u_unshaded ? albedo.rgb : light_surface(albedo.rgb, n, v_world, u_specular);
  frag_color = encode_output(vec4(rgb, albedo.a));
}
)glsl";
}

}  // namespace engine::shader_sources
