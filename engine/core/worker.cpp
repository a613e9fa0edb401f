/*
 * Runs a job on its own thread; start() joins first because assigning over a joinable std::thread
 * terminates.
 */
#include "engine/core/worker.h"

namespace engine {

void Worker::start(std::function<void()> job) {
  join();
  running_ = true;
  thread_ = std::thread([this, job = std::move(job)] {
    job();
    running_ = false;
  });
}

void Worker::join() {
  if (thread_.joinable())
    thread_.join();
}

}  // namespace engine
