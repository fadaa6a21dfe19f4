#pragma once
// One thread that runs jobs in the order they are given, kept for as long as its owner: a
// stream of pieces pays for its thread once, not once a piece. The thread starts with the
// first job; without a thread to be had (the system is out of them or of memory), a job runs
// when its result is asked for, and one core is enough. Going, it first runs the jobs given.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace veyla::app {

class JobThread {
 public:
  JobThread() = default;
  JobThread(const JobThread&) = delete;
  JobThread& operator=(const JobThread&) = delete;
  ~JobThread() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    jobOrEnd_.notify_one();
    thread_.join();
  }

  template <class Job>
  auto Run(Job job) -> std::future<decltype(job())> {
    using Outcome = decltype(job());
    if (!Started()) return std::async(std::launch::deferred, std::move(job));
    auto task = std::make_shared<std::packaged_task<Outcome()>>(std::move(job));
    std::future<Outcome> outcome = task->get_future();
    {
      std::lock_guard lock(mutex_);
      jobs_.emplace_back([task] { (*task)(); });
    }
    jobOrEnd_.notify_one();
    return outcome;
  }

 private:
  bool Started() {
    if (thread_.joinable()) return true;
    if (unavailable_) return false;
    try {
      thread_ = std::thread([this] { Serve(); });
    } catch (const std::bad_alloc&) {
      unavailable_ = true;
    } catch (const std::system_error&) {
      unavailable_ = true;
    }
    return !unavailable_;
  }

  void Serve() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        jobOrEnd_.wait(lock, [&] { return ending_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  bool unavailable_ = false;
  std::mutex mutex_;
  std::condition_variable jobOrEnd_;
  std::deque<std::function<void()>> jobs_;
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace veyla::app
