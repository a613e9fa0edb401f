// AnimationPlayer: a node holding named Animations and playing one at a time.
// play(name) starts an animation from its beginning (again, if it was
// already playing) and applies its values at once; on_process advances it by
// the tree's delta, so it follows the virtual clock in tests and stops with
// the world when the tree pauses. A non-looping animation ends on its last
// values, stops and announces animation_finished with its name; a looping one
// wraps. Property tracks find their nodes from the player's parent at every
// apply, so a node replaced under the same name is still found; a track that
// finds nothing prints one line per play and is skipped.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/scene/animation.h"

namespace engine {

class AnimationPlayer : public Node {
 public:
  explicit AnimationPlayer(std::string name = "AnimationPlayer");

  // Adds an animation, replacing one of the same name (a playing one goes on with the new content).
  void add_animation(std::string name, Animation animation);
  bool has_animation(std::string_view name) const;
  // The animation of that name, or null.
  const Animation* animation(std::string_view name) const;
  Animation* animation(std::string_view name);
  std::vector<std::string> animation_names() const;

  // Plays from the start; an unknown name prints one line and changes nothing.
  void play(std::string_view name);
  // Stops and rewinds; the values applied so far stay, and nothing is announced.
  void stop();
  bool is_playing() const { return playing_ != nullptr; }
  // The playing animation's name, empty when none plays.
  const std::string& current_animation() const { return current_; }
  // Seconds into the playing animation.
  double current_position() const { return position_; }
  double speed_scale() const { return speed_scale_; }
  // Animation seconds per second of the tree's clock; at least 0.
  void set_speed_scale(double scale);

  // A non-looping animation has played to its end.
  Signal<std::string> animation_finished;

 protected:
  void on_process(double delta) override;

 private:
  // Sets every track's value at time t of the playing animation.
  void apply(double t);
  void report(std::size_t track, std::string_view problem);

  std::map<std::string, Animation, std::less<>> animations_;
  std::string current_;
  const Animation* playing_ = nullptr;
  double position_ = 0;
  double speed_scale_ = 1.0;
  std::vector<bool> reported_;  // tracks already reported in this play
};

}  // namespace engine
