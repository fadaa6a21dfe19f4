#pragma once
// A stream of tasks run by a few threads, with their outcomes handed on in the order the tasks
// came: the output of a parallel run reads as that of a sequential one. At most `window` tasks
// are between submission and delivery, so memory stays bounded however many tasks come.
// The threads start when a second task comes: a single task runs on the submitting thread, at
// the cost of a call. Threads the system cannot start (it is out of memory or of threads) are
// done without; with none at all, each task runs on the submitting thread when it is submitted.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace veyla::cli {

template <class Outcome>
class OrderedPool {
 public:
  using Task = std::function<Outcome()>;
  // Gets each outcome in submission order, on the submitting thread; false stops the pool (no
  // further outcome is delivered, and Submit refuses more).
  using Deliver = std::function<bool(Outcome&&)>;

  OrderedPool(std::size_t threads, std::size_t window, Deliver deliver)
      : threadsWanted_(threads), window_(window), deliver_(std::move(deliver)) {}
  OrderedPool(const OrderedPool&) = delete;
  OrderedPool& operator=(const OrderedPool&) = delete;
  ~OrderedPool() { Stop(); }

  // Queues `task`, first waiting for the oldest outcomes while `window` tasks are not yet
  // delivered, then hands on those that are ready. False once the pool has stopped. Rethrows
  // what a task or delivery threw.
  bool Submit(Task task) {
    while (!stopped_ && outcomes_.size() >= window_) DeliverOldest();
    if (stopped_) return false;
    std::packaged_task<Outcome()> queued(std::move(task));
    outcomes_.push_back(queued.get_future());
    if (!started_ && !first_.valid()) {
      first_ = std::move(queued);  // kept until a second task shows whether threads pay
      return true;
    }
    StartThreads();
    if (first_.valid()) Hand(std::move(first_));
    Hand(std::move(queued));
    while (!stopped_ && OldestReady()) DeliverOldest();
    return !stopped_;
  }

  // Delivers every outcome still to come (unless the pool stopped), then ends the threads.
  // Rethrows what a task or delivery threw.
  void Finish() {
    RunFirst();  // the only task: no thread is worth starting for it
    while (!stopped_ && !outcomes_.empty()) DeliverOldest();
    Stop();
  }

 private:
  void StartThreads() {
    if (started_) return;
    started_ = true;
    while (threads_.size() < threadsWanted_ && StartThread()) {
    }
  }

  void RunFirst() {
    if (!first_.valid()) return;
    std::packaged_task<Outcome()> task = std::move(first_);
    task();
  }

  void Hand(std::packaged_task<Outcome()> task) {
    if (threads_.empty()) {
      task();  // no thread to hand it to
      return;
    }
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    workOrEnd_.notify_one();
  }

  bool OldestReady() const {
    return !outcomes_.empty() &&
           outcomes_.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }

  // Waits for the oldest outcome and hands it on. A task is done with, and what it held let go,
  // as soon as it has run.
  void DeliverOldest() {
    RunFirst();  // a window of one: the oldest may be the task kept back
    std::future<Outcome> oldest = std::move(outcomes_.front());
    outcomes_.pop_front();
    stopped_ = true;  // until the delivery has gone well: a throw leaves the pool stopped
    stopped_ = !deliver_(oldest.get());
  }

  // Tasks not run are dropped, their outcomes first: a task dropped while its outcome is still
  // awaited would leave word of it there, which takes memory that may be gone.
  void Stop() {
    outcomes_.clear();
    first_ = {};
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
      tasks_.clear();
    }
    workOrEnd_.notify_all();
    for (std::thread& t : threads_) {
      if (t.joinable()) t.join();
    }
  }

  // False when the system has no memory or no thread left for another one.
  bool StartThread() {
    try {
      threads_.emplace_back([this] { Serve(); });
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    } catch (const std::system_error&) {
      return false;
    }
  }

  void Serve() {
    for (;;) {
      std::packaged_task<Outcome()> task;
      {
        std::unique_lock lock(mutex_);
        workOrEnd_.wait(lock, [&] { return ending_ || !tasks_.empty(); });
        if (ending_) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

  const std::size_t threadsWanted_;
  const std::size_t window_;
  Deliver deliver_;
  // The submitter's own: the outcomes not yet delivered, oldest first.
  std::deque<std::future<Outcome>> outcomes_;
  bool stopped_ = false;
  bool started_ = false;                 // the threads were asked for
  std::packaged_task<Outcome()> first_;  // the first task, while it is the only one

  std::mutex mutex_;
  std::condition_variable workOrEnd_;
  std::deque<std::packaged_task<Outcome()>> tasks_;
  bool ending_ = false;
  std::vector<std::thread> threads_;  // last: started once everything above is ready
};

}  // namespace veyla::cli
