// Extras of a "Particles" node: the emitter's cycle and looks, and under
// "process" its process material, colour ramps by name in their order:
//   amount, lifetime, one_shot, explosiveness, randomness, speed_scale,
//   fixed_fps, fractional_delta, particle_size, emitting,
//   draw_material (a glTF material index),
//   process: {direction, spread, initial_velocity_min, initial_velocity_max,
//             gravity, scale_min, scale_max, scale_curve [[offset, value], ...],
//             color, gradients {name: {offsets [...], colors [[r, g, b, a], ...]}}}
#include <limits>

#include "engine/assets/scene_extras.h"

namespace engine {
namespace {

// The range is checked on the wider integer before the cast, so 3000000000 is reported and dropped
// instead of being cut down to some other int. A result that is empty from the start passes
// through without a complaint from here.
std::optional<int> small_whole(ExtrasReader& in, const std::string& key) {
  auto v = in.whole(key);
  if (!v)
    return std::nullopt;
  if (*v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) {
    in.complain("extras key " + key + " is out of range; ignored");
    return std::nullopt;
  }
  return static_cast<int>(*v);
}

// Offset i belongs to colour i, so the lists must be of one length. One bad offset or colour
// rejects the whole ramp: two offsets with one colour give nothing, not a ramp of one point.
std::optional<Gradient> gradient_from_value(const Value& v) {
  const Array& offsets = v.get("offsets").as_array();
  const Array& colors = v.get("colors").as_array();
  if (!v.is_dictionary() || offsets.size() != colors.size())
    return std::nullopt;
  Gradient g;
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    auto c = color_from_value(colors[i]);
    if (!offsets[i].is_number() || !c)
      return std::nullopt;
    g.add_point(offsets[i].as_real(), *c);
  }
  return g;
}

// The reverse of gradient_from_value(): one pass fills both lists, so they come out with equal
// lengths and matching positions.
Value gradient_value(const Gradient& g) {
  Array offsets;
  Array colors;
  for (const Gradient::Point& p : g.points()) {
    offsets.emplace_back(p.offset);
    colors.push_back(color_value(p.color));
  }
  Dictionary d;
  d.set("offsets", std::move(offsets));
  d.set("colors", std::move(colors));
  return d;
}

// One entry that is not a pair of numbers rejects the whole curve. The size is tested first, so
// both elements exist when their types are checked. An empty list is accepted and adds no points.
std::optional<Curve> curve_from_value(const Value& v) {
  if (!v.is_array())
    return std::nullopt;
  Curve curve;
  for (const Value& point : v.as_array()) {
    const Array& pair = point.as_array();
    if (pair.size() != 2 || !pair[0].is_number() || !pair[1].is_number())
      return std::nullopt;
    curve.add_point(pair[0].as_real(), pair[1].as_real());
  }
  return curve;
}

// Starts from a default material and changes only what the keys give, so a missing or rejected key
// keeps the default.
ParticleProcessMaterial read_process(ExtrasReader& in) {
  ParticleProcessMaterial m;
  if (auto d = in.vec3("direction"))
    m.set_direction(*d);
  if (auto s = in.real("spread"))
    m.set_spread(*s);
  const auto vmin = in.real("initial_velocity_min");
  const auto vmax = in.real("initial_velocity_max");
  if (vmin || vmax) {
    // Both ends are set in one call, so an end that is not given is filled from the material. With
    // only initial_velocity_max at 5, the default minimum goes in beside the 5.
    m.set_initial_velocity(vmin.value_or(m.initial_velocity_min()), vmax.value_or(m.initial_velocity_max()));
  }
  if (auto g = in.vec3("gravity"))
    m.set_gravity(*g);
  const auto smin = in.real("scale_min");
  const auto smax = in.real("scale_max");
  if (smin || smax)
    m.set_scale_range(smin.value_or(m.scale_min()), smax.value_or(m.scale_max()));
  if (const Value* c = in.take("scale_curve")) {
    if (auto curve = curve_from_value(*c)) {
      m.set_scale_curve(std::move(*curve));
    } else {
      in.complain("process scale_curve is not a list of [offset, value]; ignored");
    }
  }
  if (auto c = in.color("color"))
    m.set_color(*c);
  if (const Value* ramps = in.take("gradients")) {
    // A bad ramp is reported and skipped by itself; the others are still set, in the dictionary's
    // order.
    for (const auto& [name, ramp] : ramps->as_dictionary()) {
      if (auto g = gradient_from_value(ramp)) {
        m.set_gradient(name, std::move(*g));
      } else {
        in.complain("colour ramp " + name + " needs offsets and colours of one length; ignored");
      }
    }
  }
  return m;
}

// Writes the single values even when they equal the defaults, so reading them back does not depend
// on what the defaults are. The curve and the ramps are written only when they hold something.
Dictionary write_process(const ParticleProcessMaterial& m) {
  Dictionary d;
  d.set("direction", m.direction());
  d.set("spread", m.spread());
  d.set("initial_velocity_min", m.initial_velocity_min());
  d.set("initial_velocity_max", m.initial_velocity_max());
  d.set("gravity", m.gravity());
  d.set("scale_min", m.scale_min());
  d.set("scale_max", m.scale_max());
  if (!m.scale_curve().points().empty()) {
    Array curve;
    // Each point becomes a nested [offset, value] list, the shape curve_from_value() expects.
    for (const Curve::Point& p : m.scale_curve().points())
      curve.emplace_back(Array{Value(p.offset), Value(p.value)});
    d.set("scale_curve", std::move(curve));
  }
  d.set("color", color_value(m.color()));
  Dictionary ramps;
  for (const std::string& name : m.gradient_names())
    ramps.set(name, gradient_value(m.gradient(name)));
  if (!ramps.empty())
    d.set("gradients", std::move(ramps));
  return d;
}

}  // namespace

// Only records what the extras hold. A missing key leaves its field empty, which later keeps the
// emitter's own setting when the scene is instantiated.
void read_particles_extras(ExtrasReader& in, PackedParticles& out, const MaterialAt& material_at) {
  out.amount = small_whole(in, "amount");
  out.lifetime = in.real("lifetime");
  out.one_shot = in.boolean("one_shot");
  out.explosiveness = in.real("explosiveness");
  out.randomness = in.real("randomness");
  out.speed_scale = in.real("speed_scale");
  out.fixed_fps = small_whole(in, "fixed_fps");
  out.fractional_delta = in.boolean("fractional_delta");
  out.particle_size = in.real("particle_size");
  out.emitting = in.boolean("emitting");
  if (auto index = in.whole("draw_material")) {
    // An index without a material leaves this null, so after the complaint the emitter keeps its
    // own draw material.
    out.draw_material = material_at(*index);
    if (!out.draw_material)
      in.complain("draw_material " + std::to_string(*index) + " does not exist");
  }
  if (const Value* process = in.take("process")) {
    if (process->is_dictionary()) {
      // The inner keys are read through a reader of their own. An empty process dictionary still
      // gives a process material, with every value at its default, unlike a missing key, which
      // leaves the field empty.
      ExtrasReader nested = in.nested(process->as_dictionary());
      out.process = read_process(nested);
    } else {
      in.complain("extras key process is not a dictionary; ignored");
    }
  }
}

// Uses the same keys as read_particles_extras(). An empty setting writes no key, so it is still
// empty when read back and does not turn into a fixed value.
void write_particles_extras(const PackedParticles& p, const MaterialIndex& material_index, Dictionary& out) {
  if (p.amount)
    out.set("amount", *p.amount);
  if (p.lifetime)
    out.set("lifetime", *p.lifetime);
  if (p.one_shot)
    out.set("one_shot", *p.one_shot);
  if (p.explosiveness)
    out.set("explosiveness", *p.explosiveness);
  if (p.randomness)
    out.set("randomness", *p.randomness);
  if (p.speed_scale)
    out.set("speed_scale", *p.speed_scale);
  if (p.fixed_fps)
    out.set("fixed_fps", *p.fixed_fps);
  if (p.fractional_delta)
    out.set("fractional_delta", *p.fractional_delta);
  if (p.particle_size)
    out.set("particle_size", *p.particle_size);
  if (p.emitting)
    out.set("emitting", *p.emitting);
  // The material is stored as the index that material_index gives for it; on reading, material_at
  // turns the index back into a material.
  if (p.draw_material)
    out.set("draw_material", material_index(p.draw_material));
  if (p.process)
    out.set("process", write_process(*p.process));
}

}  // namespace engine
