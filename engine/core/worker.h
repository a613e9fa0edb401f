// A worker thread that runs one job and is joined by its owner. The job must
// not touch the scene tree; it hands results back through call_deferred.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace engine {

class Worker {
 public:
  Worker() = default;
  ~Worker() { join(); }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Starts the job; a worker that is still busy is joined first.
  void start(std::function<void()> job);
  // Waits for the job to end; harmless when nothing runs.
  void join();
  // True from start until the job has returned.
  bool is_alive() const { return running_.load(); }
  // True from start until join.
  bool is_started() const { return thread_.joinable(); }

 private:
  std::thread thread_;
  std::atomic<bool> running_{false};
};

}  // namespace engine
