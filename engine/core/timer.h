// Timer: a node that counts down and emits timeout. One-shot timers stop
// after firing; repeating ones start over. They count on the tree's time, so
// they pause with the world unless set to run while paused.
#pragma once

#include "engine/core/node.h"

namespace engine {

class Timer : public Node {
 public:
  enum class Callback { Idle, Physics };

  explicit Timer(std::string name = "Timer", double wait_time = 1.0, bool one_shot = false);

  double wait_time() const { return wait_time_; }
  void set_wait_time(double seconds) { wait_time_ = seconds; }
  bool one_shot() const { return one_shot_; }
  void set_one_shot(bool on) { one_shot_ = on; }
  bool autostart() const { return autostart_; }
  void set_autostart(bool on) { autostart_ = on; }
  Callback callback() const { return callback_; }
  void set_callback(Callback c) { callback_ = c; }

  // Starts (or restarts) the countdown; a positive argument replaces wait_time.
  void start(double seconds = -1);
  void stop();
  bool is_stopped() const { return stopped_; }
  double time_left() const { return stopped_ ? 0.0 : time_left_; }

  Signal<> timeout;

 protected:
  void on_ready() override;
  void on_process(double delta) override;
  void on_physics_process(double delta) override;

 private:
  void count(double delta);

  double wait_time_;
  bool one_shot_;
  bool autostart_ = false;
  Callback callback_ = Callback::Idle;
  bool stopped_ = true;
  double time_left_ = 0;
};

}  // namespace engine
