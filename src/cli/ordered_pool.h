#pragma once
// Work on a stream of items by a few threads, with the outcomes handed on in the order the
// items came: the output of a parallel run reads as that of a sequential one. At most `window`
// items are between submission and delivery, so memory stays bounded however many items come.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace veyla::cli {

template <class Item, class Outcome>
class OrderedPool {
 public:
  using Work = std::function<Outcome(Item&&)>;
  // Gets each outcome in submission order, one call at a time; false stops the pool (no
  // further outcome is delivered, and Submit refuses more).
  using Deliver = std::function<bool(Outcome&&)>;

  OrderedPool(std::size_t threads, std::size_t window, Work work, Deliver deliver)
      : window_(window), work_(std::move(work)), deliver_(std::move(deliver)), slots_(window) {
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Serve(); });
  }
  OrderedPool(const OrderedPool&) = delete;
  OrderedPool& operator=(const OrderedPool&) = delete;
  ~OrderedPool() { Stop(); }

  // Queues `item`, waiting while `window` (at least 2) items are not yet delivered. False once the
  // pool has stopped. Rethrows what a work or delivery threw.
  bool Submit(Item item) {
    std::unique_lock lock(mutex_);
    // A full window is refilled once half of it is delivered, not one item at a time, so
    // that the submitter and the threads do not wake each other for every item.
    if (submitted_ - delivered_ >= window_) {
      roomOrStop_.wait(lock, [&] { return stopped_ || submitted_ - delivered_ <= window_ / 2; });
    }
    RethrowFailure();
    if (stopped_) return false;
    queue_.emplace_back(submitted_++, std::move(item));
    if (idle_ > 0) workOrStop_.notify_one();
    return true;
  }

  // Waits until every item submitted is delivered (or the pool stopped), then ends the
  // threads. Rethrows what a work or delivery threw.
  void Finish() {
    {
      std::unique_lock lock(mutex_);
      roomOrStop_.wait(lock, [&] { return stopped_ || delivered_ == submitted_; });
    }
    Stop();
    std::lock_guard lock(mutex_);
    RethrowFailure();
  }

 private:
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
      queue_.clear();
    }
    workOrStop_.notify_all();
    roomOrStop_.notify_all();
    for (std::thread& t : threads_) {
      if (t.joinable()) t.join();
    }
  }

  void RethrowFailure() {
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

  // Under the lock: stops the pool with what was thrown.
  void Fail(std::exception_ptr thrown) {
    if (!failure_) failure_ = std::move(thrown);
    stopped_ = true;
    queue_.clear();
    roomOrStop_.notify_all();
    workOrStop_.notify_all();
  }

  void Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ++idle_;
      workOrStop_.wait(lock, [&] { return stopped_ || !queue_.empty(); });
      --idle_;
      if (stopped_) return;
      auto [index, item] = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      std::optional<Outcome> outcome;
      std::exception_ptr thrown;
      try {
        outcome.emplace(work_(std::move(item)));
      } catch (...) {
        thrown = std::current_exception();
      }
      lock.lock();
      if (thrown) {
        Fail(std::move(thrown));
        return;
      }
      slots_[index % window_] = std::move(outcome);
      DeliverReady(lock);
    }
  }

  // Hands on the outcomes that are next in order, unless another thread is doing so already
  // (it will see the new one). The lock is let go while an outcome is delivered.
  void DeliverReady(std::unique_lock<std::mutex>& lock) {
    if (delivering_) return;
    delivering_ = true;
    while (!stopped_ && delivered_ < submitted_ && slots_[delivered_ % window_]) {
      Outcome next = std::move(*slots_[delivered_ % window_]);
      slots_[delivered_ % window_].reset();
      lock.unlock();
      bool goOn = false;
      std::exception_ptr thrown;
      try {
        goOn = deliver_(std::move(next));
      } catch (...) {
        thrown = std::current_exception();
      }
      lock.lock();
      ++delivered_;
      if (thrown) {
        Fail(std::move(thrown));
      } else if (!goOn) {
        stopped_ = true;
        queue_.clear();
        workOrStop_.notify_all();
      }
      const std::size_t pending = submitted_ - delivered_;
      if (stopped_ || pending == 0 || pending == window_ / 2) roomOrStop_.notify_all();
    }
    delivering_ = false;
  }

  const std::size_t window_;
  Work work_;
  Deliver deliver_;

  std::mutex mutex_;
  std::condition_variable workOrStop_;
  std::condition_variable roomOrStop_;
  std::deque<std::pair<std::size_t, Item>> queue_;
  std::vector<std::optional<Outcome>> slots_;  // by index modulo the window
  std::size_t submitted_ = 0;
  std::size_t delivered_ = 0;
  std::size_t idle_ = 0;
  bool delivering_ = false;
  bool stopped_ = false;
  std::exception_ptr failure_;
  std::vector<std::thread> threads_;  // last: started once everything above is ready
};

}  // namespace veyla::cli
