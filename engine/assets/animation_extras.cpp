// Extras of an "AnimationPlayer" node: its animations by name, in order.
//   animations: {name: {length, loop, tracks: [track, ...]}}
//   track: {shader_material (glTF material index), parameter} or {node, property},
//          interpolation ("linear" / "step"), keys: [[time, value], ...]
// A key value is a number, a boolean, a 3D vector or a colour [r, g, b, a].
// Shader tracks name a material of the scene, so the instanced player
// drives the very material the instanced meshes are drawn with.
#include <variant>

#include "engine/assets/scene_extras.h"

namespace engine {
namespace {

std::optional<AnimationValue> key_value(const Value& v) {
  if (v.is_number())
    return AnimationValue(v.as_real());
  if (v.is_bool())
    return AnimationValue(v.as_bool());
  if (v.is_vec3())
    return AnimationValue(v.as_vec3());
  if (auto c = color_from_value(v))
    return AnimationValue(*c);
  return std::nullopt;
}

Value key_value_out(const AnimationValue& v) {
  if (const auto* d = std::get_if<double>(&v))
    return *d;
  if (const auto* p = std::get_if<Vec3>(&v))
    return *p;
  if (const auto* c = std::get_if<LinearColor>(&v))
    return color_value(*c);
  return std::get<bool>(v);
}

// Adds one track to the animation; false (after a line) when it cannot be read.
bool read_track(ExtrasReader& in, const std::string& animation_name, const Value& t, Animation& out,
                const MaterialAt& material_at) {
  const std::string where = "animation " + animation_name + ": ";
  int index = -1;
  if (t.has("shader_material")) {
    const Value& i = t.get("shader_material");
    auto material = i.is_int() ? std::dynamic_pointer_cast<ShaderMaterial>(material_at(i.as_int())) : nullptr;
    if (!material || !t.get("parameter").is_text()) {
      in.complain(where + "a shader track needs a shader material and a parameter; track skipped");
      return false;
    }
    index = out.add_shader_parameter_track(std::move(material), t.get("parameter").as_text());
  } else if (t.get("node").is_text() && t.get("property").is_text()) {
    index = out.add_property_track(t.get("node").as_text(), t.get("property").as_text());
  } else {
    in.complain(where + "a track needs a shader_material or a node and property; track skipped");
    return false;
  }
  if (t.get("interpolation").as_text() == "step")
    out.track_set_interpolation(index, TrackInterpolation::Step);
  for (const Value& key : t.get("keys").as_array()) {
    const Array& pair = key.as_array();
    auto value = pair.size() == 2 && pair[0].is_number() ? key_value(pair[1]) : std::nullopt;
    if (!value) {
      in.complain(where + "a key is not [time, value]; key skipped");
      continue;
    }
    out.track_insert_key(index, pair[0].as_real(), *value);
  }
  return true;
}

Value write_track(const AnimationTrack& t, const MaterialIndex& material_index) {
  Dictionary d;
  if (t.target == AnimationTrack::Target::ShaderParameter) {
    d.set("shader_material", material_index(t.material));
    d.set("parameter", t.parameter);
  } else {
    d.set("node", t.node_path);
    d.set("property", t.property);
  }
  d.set("interpolation", t.interpolation == TrackInterpolation::Step ? "step" : "linear");
  Array keys;
  for (const AnimationKey& k : t.keys)
    keys.emplace_back(Array{Value(k.time), key_value_out(k.value)});
  d.set("keys", std::move(keys));
  return d;
}

}  // namespace

void read_animations_extras(ExtrasReader& in, PackedAnimations& out, const MaterialAt& material_at) {
  const Value* all = in.take("animations");
  if (!all)
    return;
  if (!all->is_dictionary()) {
    in.complain("extras key animations is not a dictionary; ignored");
    return;
  }
  for (const auto& [name, a] : all->as_dictionary()) {
    Animation animation(a.get("length").as_real(1.0), a.get("loop").as_bool(false));
    for (const Value& track : a.get("tracks").as_array())
      read_track(in, name, track, animation, material_at);
    out.animations.emplace_back(name, std::move(animation));
  }
}

void write_animations_extras(const PackedAnimations& a, const MaterialIndex& material_index,
                             Dictionary& out) {
  Dictionary all;
  for (const auto& [name, animation] : a.animations) {
    Dictionary d;
    d.set("length", animation.length());
    d.set("loop", animation.loop());
    Array tracks;
    for (int i = 0; i < animation.track_count(); ++i)
      tracks.push_back(write_track(animation.track(i), material_index));
    d.set("tracks", std::move(tracks));
    all.set(name, std::move(d));
  }
  out.set("animations", std::move(all));
}

}  // namespace engine
