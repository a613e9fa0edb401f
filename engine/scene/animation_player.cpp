/*
 * Advances one animation at a time and writes its sampled values to shader materials and node
 * properties. play() selects an animation and applies time 0; on_process() then moves the
 * position, wraps or ends it, and calls apply() for the new time. playing_ points into
 * animations_, whose map entries keep their address when others are added. reported_ holds one
 * flag per track and is reset with each play.
 */
#include "engine/scene/animation_player.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/animation_property.h"

namespace engine {
namespace {

// Sums of frame deltas drift by a few ulps; an end this close counts as reached.
constexpr double kEps = 1e-9;

// Booleans reach the shader as 1.0 or 0.0. The final std::get relies on bool being the only kind
// left.
ShaderValue to_shader_value(const AnimationValue& v) {
  if (const double* x = std::get_if<double>(&v))
    return *x;
  if (const Vec3* p = std::get_if<Vec3>(&v))
    return glm::dvec3(*p);
  if (const LinearColor* c = std::get_if<LinearColor>(&v))
    return *c;
  return std::get<bool>(v) ? 1.0 : 0.0;
}

}  // namespace

AnimationPlayer::AnimationPlayer(std::string name) : Node(std::move(name)) {}

void AnimationPlayer::add_animation(std::string name, Animation animation) {
  auto it = animations_.find(name);
  if (it == animations_.end()) {
    animations_.emplace(std::move(name), std::move(animation));
    return;
  }
  // Assigning in place keeps playing_ valid when this animation is playing. The position is kept
  // too, but the track count may differ, so the flags below are sized again.
  it->second = std::move(animation);
  if (playing_ == &it->second)
    reported_.assign(static_cast<std::size_t>(it->second.track_count()), false);
}

bool AnimationPlayer::has_animation(std::string_view name) const {
  return animations_.find(name) != animations_.end();
}

const Animation* AnimationPlayer::animation(std::string_view name) const {
  auto it = animations_.find(name);
  return it == animations_.end() ? nullptr : &it->second;
}

Animation* AnimationPlayer::animation(std::string_view name) {
  auto it = animations_.find(name);
  return it == animations_.end() ? nullptr : &it->second;
}

std::vector<std::string> AnimationPlayer::animation_names() const {
  std::vector<std::string> out;
  out.reserve(animations_.size());
  for (const auto& entry : animations_)
    out.push_back(entry.first);
  return out;
}

// A negative scale becomes 0, which holds the position while on_process() goes on applying the
// same values.
void AnimationPlayer::set_speed_scale(double scale) {
  speed_scale_ = std::max(0.0, scale);
}

void AnimationPlayer::play(std::string_view name) {
  auto it = animations_.find(name);
  if (it == animations_.end()) {
    log_warning("scene", "AnimationPlayer ", path(), ": no animation \"", std::string(name), "\"");
    return;
  }
  current_ = it->first;
  playing_ = &it->second;
  position_ = 0;
  // Must come before apply(), because report() stays silent for a track without a flag.
  reported_.assign(static_cast<std::size_t>(playing_->track_count()), false);
  apply(0);
}

void AnimationPlayer::stop() {
  playing_ = nullptr;
  current_.clear();
  position_ = 0;
}

void AnimationPlayer::on_process(double delta) {
  if (!playing_)
    return;
  position_ += delta * speed_scale_;
  const double length = playing_->length();
  // With length 1, a position of 0.9999999999 already counts as the end.
  if (position_ + kEps < length) {
    apply(position_);
    return;
  }
  // A looping animation of length 0 takes the ending path below, as fmod by zero would give NaN.
  if (playing_->loop() && length > 0) {
    // The remainder carries the overshoot into the next round: 4.5 with length 2 becomes 0.5, even
    // after several rounds in one step.
    position_ = std::fmod(position_, length);
    // A position just short of the end survives fmod unchanged; without this the loop would show
    // its last values instead of its first.
    if (position_ + kEps >= length)
      position_ = 0;
    apply(position_);
    return;
  }
  // Drops the overshoot, so listeners find the position at exactly the length.
  position_ = length;
  apply(length);
  // Clear the state first: a listener may play this or another animation.
  std::string finished = std::move(current_);
  // A moved-from string has unspecified content, so it is cleared explicitly.
  current_.clear();
  playing_ = nullptr;
  animation_finished.emit(finished);
}

// Needs playing_ set, which both callers ensure. Tracks run in index order, so the later of two
// driving the same target wins.
void AnimationPlayer::apply(double t) {
  const Animation& a = *playing_;
  for (int i = 0; i < a.track_count(); ++i) {
    const AnimationTrack& track = a.track(i);
    const auto value = track.sample(t);
    if (!value)
      continue;
    const auto index = static_cast<std::size_t>(i);
    if (track.target == AnimationTrack::Target::ShaderParameter) {
      if (!track.material) {
        report(index, "no shader material");
        continue;
      }
      // The material is shared, so the value shows wherever this same material is used.
      track.material->set_shader_parameter(track.parameter, to_shader_value(*value));
      continue;
    }
    Node* base = parent();
    // A player without a parent gets a null node and is reported like a wrong path.
    Node* node = base ? base->get_node_or_null(track.node_path) : nullptr;
    if (!node) {
      report(index, "no node there");
    } else if (!set_node_property(*node, track.property, *value)) {
      report(index, "the node has no such property for this value");
    }
  }
}

void AnimationPlayer::report(std::size_t track, std::string_view problem) {
  // The range check covers tracks added to the playing animation through animation() after the
  // flags were sized.
  if (track >= reported_.size() || reported_[track])
    return;
  reported_[track] = true;
  log_warning("scene", "AnimationPlayer ", path(), ": animation \"", current_, "\" track ",
              playing_->track(static_cast<int>(track)).describe(), ": ", std::string(problem));
}

}  // namespace engine
