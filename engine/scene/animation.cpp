/*
 * Stores timed keys per track and computes a track's value at any time. Keys enter an Animation
 * through track_insert_key, which keeps them sorted, of one kind and unique in time; sample()
 * relies on this for its binary search and for blending two neighbours. Tracks are appended and
 * never removed, so an index returned by an add function stays valid, while a reference from
 * track() may dangle once another track is added.
 */
#include "engine/scene/animation.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

// The cases follow the order of alternatives in AnimationValue, so a change to that variant must
// be matched here.
const char* kind_name(const AnimationValue& v) {
  switch (v.index()) {
    case 0:
      return "real";
    case 1:
      return "vector";
    case 2:
      return "colour";
    default:
      return "boolean";
  }
}

// a + (b − a)·f for two values of one kind; booleans hold a.
AnimationValue lerp(const AnimationValue& a, const AnimationValue& b, double f) {
  // The kind of a decides the branch, and std::get throws if b holds another kind. The kind check
  // in track_insert_key prevents that.
  if (const double* x = std::get_if<double>(&a))
    return *x + (std::get<double>(b) - *x) * f;
  if (const Vec3* v = std::get_if<Vec3>(&a))
    return *v + (std::get<Vec3>(b) - *v) * f;
  if (const LinearColor* c = std::get_if<LinearColor>(&a))
    return c->lerp(std::get<LinearColor>(b), static_cast<float>(f));
  return a;
}

}  // namespace

// ---- track

std::optional<AnimationValue> AnimationTrack::sample(double t) const {
  if (keys.empty())
    return std::nullopt;
  // This return and the next leave only times strictly between the first and last key, so the
  // search below finds a key that is neither begin() nor end(). A single key is handled by these
  // two returns.
  if (t <= keys.front().time)
    return keys.front().value;
  if (t >= keys.back().time)
    return keys.back().value;
  // First key after t; the one before it is at or before t.
  auto hi = std::upper_bound(keys.begin(), keys.end(), t,
                             [](double v, const AnimationKey& k) { return v < k.time; });
  auto lo = hi - 1;
  // Checking the value's kind as well as the mode makes booleans step even on a Linear track.
  if (interpolation == TrackInterpolation::Step || std::holds_alternative<bool>(lo->value))
    return lo->value;
  // The divisor is above zero because lo->time <= t < hi->time. With keys 10 at 1 s and 20 at 3 s,
  // t = 1.5 gives f = 0.25 and the value 12.5.
  const double f = (t - lo->time) / (hi->time - lo->time);
  return lerp(lo->value, hi->value, f);
}

// A missing or unnamed material is shown as "shader", so this works on a track whose material is
// null.
std::string AnimationTrack::describe() const {
  if (target == Target::ShaderParameter) {
    const std::string owner = material && !material->name().empty() ? material->name() : "shader";
    return owner + ":" + parameter;
  }
  return node_path + ":" + property;
}

// ---- animation

Animation::Animation(double length, bool loop) : loop_(loop) {
  set_length(length);
}

// Zero is accepted. Keys are not touched, so those beyond a shortened length stay stored.
void Animation::set_length(double seconds) {
  if (seconds < 0) {
    log_warning("scene", "Animation: length ", std::to_string(seconds), " refused, it must not be negative");
    return;
  }
  length_ = seconds;
}

const AnimationTrack& Animation::track(int index) const {
  assert(index >= 0 && index < track_count() && "animation track index out of range");
  return tracks_[static_cast<std::size_t>(index)];
}

AnimationTrack& Animation::track_mut(int index) {
  assert(index >= 0 && index < track_count() && "animation track index out of range");
  return tracks_[static_cast<std::size_t>(index)];
}

int Animation::add_shader_parameter_track(std::shared_ptr<ShaderMaterial> material, std::string parameter) {
  AnimationTrack t;
  t.target = AnimationTrack::Target::ShaderParameter;
  t.material = std::move(material);
  t.parameter = std::move(parameter);
  return add_track(std::move(t));
}

int Animation::add_property_track(std::string node_path, std::string property) {
  AnimationTrack t;
  t.target = AnimationTrack::Target::NodeProperty;
  t.node_path = std::move(node_path);
  t.property = std::move(property);
  return add_track(std::move(t));
}

int Animation::add_track(AnimationTrack track) {
  tracks_.push_back(std::move(track));
  return track_count() - 1;
}

void Animation::track_set_material(int index, std::shared_ptr<ShaderMaterial> material) {
  track_mut(index).material = std::move(material);
}

void Animation::track_set_interpolation(int index, TrackInterpolation interpolation) {
  track_mut(index).interpolation = interpolation;
}

// The first key fixes the track's kind; an empty track takes any.
bool Animation::track_insert_key(int index, double time, AnimationValue value) {
  AnimationTrack& t = track_mut(index);
  if (!t.keys.empty() && t.keys.front().value.index() != value.index()) {
    log_warning("scene", "Animation: track ", t.describe(), " holds ", kind_name(t.keys.front().value),
                " keys, a ", kind_name(value), " key is refused");
    return false;
  }
  // Finds the first key not earlier than time. With keys at 0, 1 and 2, time 1.5 lands on 2 and is
  // inserted before it, while time 1 lands on its equal and only the value is replaced. Times are
  // compared exactly, so nearly equal ones remain separate keys.
  auto at = std::lower_bound(t.keys.begin(), t.keys.end(), time,
                             [](const AnimationKey& k, double v) { return k.time < v; });
  if (at != t.keys.end() && at->time == time) {
    at->value = std::move(value);
  } else {
    t.keys.insert(at, AnimationKey{time, std::move(value)});
  }
  return true;
}

}  // namespace engine
