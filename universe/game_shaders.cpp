// The ocean's GLSL. It has no vertex stage of its own (the renderer gives it
// the standard one every lit surface uses); its fragment stage lights the sea
// texture and adds the ring.
#include "universe/game_shaders.h"

#include <array>
#include <string_view>

namespace drift {
namespace {

constexpr std::string_view kOceanFragment = R"glsl(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D color_texture;
uniform vec3 shockwave_origin;
uniform float shockwave_radius;
uniform float shockwave_width;
uniform float shockwave_strength;

void main() {
  vec3 albedo = texture(color_texture, v_uv).rgb;
  vec3 n = normalize(v_normal);
  // The wave runs along the sphere: its distance is the arc from the origin's
  // direction to this point, measured at this point's radius.
  vec3 centre = u_model[3].xyz;
  vec3 p = v_world - centre;
  vec3 o = shockwave_origin - centre;
  float glow = 0.0;
  if (shockwave_strength > 0.0 && dot(o, o) > 1e-12 && dot(p, p) > 1e-12) {
    vec3 pd = normalize(p);
    vec3 od = normalize(o);
    float arc = acos(clamp(dot(pd, od), -1.0, 1.0)) * length(p);
    float x = (arc - shockwave_radius) / max(shockwave_width, 1e-4);
    float ring = exp(-2.0 * x * x);
    glow = shockwave_strength * ring;
    // Tilt the normal as if the ring were a raised crest: lit on the side
    // facing the light, shaded on the other.
    vec3 away = pd * dot(pd, od) - od;
    if (dot(away, away) > 1e-12) n = normalize(n + normalize(away) * (1.6 * x * glow));
  }
  vec3 rgb = light_surface(albedo, n, v_world, 0.6);
  rgb += glow * vec3(0.30, 0.55, 0.75);
  frag_color = encode_output(vec4(rgb, 1.0));
}
)glsl";

constexpr std::array kGameShaders = {
    engine::ShaderSource{.name = "ocean", .vertex = {}, .fragment = kOceanFragment},
};

}  // namespace

std::span<const engine::ShaderSource> game_shaders() {
  return kGameShaders;
}

}  // namespace drift
