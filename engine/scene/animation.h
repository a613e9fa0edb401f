// Animation: a length in seconds, a loop flag and tracks of timed keys. A
// track drives either one parameter of a ShaderMaterial (a wave's "radius",
// say) or one property of a node found by a path from
// the AnimationPlayer's parent ("position", "rotation", "scale", "visible",
// or a real property registered in animation_property.h). Keys of a track are
// all of one kind (real, 3D vector, colour or boolean) and kept in time
// order; between keys a track interpolates linearly or holds the earlier key
// (step), and booleans always step. Plain data; AnimationPlayer plays it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/math/basis.h"
#include "engine/scene/linear_color.h"
#include "engine/scene/material.h"

namespace engine {

// A key value: a real, a 3D vector, a colour or a boolean.
using AnimationValue = std::variant<double, Vec3, LinearColor, bool>;

enum class TrackInterpolation : std::uint8_t { Linear, Step };

struct AnimationKey {
  double time = 0;
  AnimationValue value;
};

struct AnimationTrack {
  enum class Target : std::uint8_t { ShaderParameter, NodeProperty };

  Target target = Target::NodeProperty;
  std::shared_ptr<ShaderMaterial> material;  // ShaderParameter
  std::string parameter;                     // ShaderParameter
  std::string node_path;                     // NodeProperty, from the player's parent
  std::string property;                      // NodeProperty
  TrackInterpolation interpolation = TrackInterpolation::Linear;
  std::vector<AnimationKey> keys;  // in time order

  // The value at time t: the first key's before it, the last key's after the
  // last; nothing for a track without keys.
  std::optional<AnimationValue> sample(double t) const;
  // What the track drives, for console lines ("water:radius", "globe/mesh:position").
  std::string describe() const;
};

class Animation {
 public:
  Animation() = default;
  explicit Animation(double length, bool loop = false);

  double length() const { return length_; }
  // A negative length prints one line and is ignored.
  void set_length(double seconds);
  bool loop() const { return loop_; }
  void set_loop(bool on) { loop_ = on; }

  int track_count() const { return static_cast<int>(tracks_.size()); }
  // The track at index, which must exist.
  const AnimationTrack& track(int index) const;
  // Adds a track driving a parameter of a shader material; returns its index.
  int add_shader_parameter_track(std::shared_ptr<ShaderMaterial> material, std::string parameter);
  // Adds a track driving a property of the node at node_path, taken from the player's parent.
  int add_property_track(std::string node_path, std::string property);
  // Points a shader-parameter track at another material (a copy of a scene's, say).
  void track_set_material(int index, std::shared_ptr<ShaderMaterial> material);
  void track_set_interpolation(int index, TrackInterpolation interpolation);
  // Inserts a key in time order, replacing a key at the same time. A value of
  // another kind than the track's keys prints one line and gives false.
  bool track_insert_key(int index, double time, AnimationValue value);

 private:
  AnimationTrack& track_mut(int index);
  int add_track(AnimationTrack track);

  double length_ = 1.0;
  bool loop_ = false;
  std::vector<AnimationTrack> tracks_;
};

}  // namespace engine
