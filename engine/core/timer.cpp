/*
 * Counts a wait down by the frame or tick delta and emits timeout; both process hooks feed
 * count(), and callback_ decides which one gets through.
 */
#include "engine/core/timer.h"

#include "engine/core/log.h"

namespace engine {

Timer::Timer(std::string name, double wait_time, bool one_shot)
    : Node(std::move(name)), wait_time_(wait_time), one_shot_(one_shot) {}

void Timer::start(double seconds) {
  if (seconds > 0)
    wait_time_ = seconds;
  if (wait_time_ <= 0) {
    log_warning("core", "Timer ", name(), ": wait time must be above 0");
    return;
  }
  time_left_ = wait_time_;
  stopped_ = false;
}

void Timer::stop() {
  stopped_ = true;
  time_left_ = 0;
}

void Timer::on_ready() {
  if (autostart_)
    start();
}

void Timer::on_process(double delta) {
  if (callback_ == Callback::Idle)
    count(delta);
}

void Timer::on_physics_process(double delta) {
  if (callback_ == Callback::Physics)
    count(delta);
}

void Timer::count(double delta) {
  if (stopped_)
    return;
  time_left_ -= delta;
  // Allow a hair of rounding so that 60 ticks of 1/60 s make one second.
  if (time_left_ > 1e-9)
    return;
  if (one_shot_) {
    stopped_ = true;
    time_left_ = 0;
  } else {
    // Adding the wait keeps the overshoot: with wait 1.0, 0.05 left and delta 0.1, -0.05 becomes
    // 0.95. A delta that overruns a whole wait restarts it in full, so one call emits at most
    // once.
    time_left_ += wait_time_;
    if (time_left_ <= 0)
      time_left_ = wait_time_;
  }
  timeout.emit();
}

}  // namespace engine
