// The job thread: jobs run in the order given, all on one thread that is not the caller's, and
// going it finishes what it was given.

#include "app/commands/job_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace veyla::app {
namespace {

TEST(JobThread, RunsJobsInOrderOnOneThreadOfItsOwn) {
  std::vector<int> order;
  std::vector<std::thread::id> ranOn;
  std::vector<std::future<int>> outcomes;
  {
    JobThread worker;
    for (int i = 0; i < 50; ++i) {
      outcomes.push_back(worker.Run([&, i] {
        if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        order.push_back(i);
        ranOn.push_back(std::this_thread::get_id());
        return i * 3;
      }));
    }
    for (int i = 0; i < 50; ++i) ASSERT_EQ(outcomes[static_cast<std::size_t>(i)].get(), i * 3);
  }
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  EXPECT_NE(ranOn.front(), std::this_thread::get_id());
  EXPECT_EQ(std::count(ranOn.begin(), ranOn.end(), ranOn.front()), 50);
}

TEST(JobThread, GoingItFinishesTheJobsGiven) {
  std::atomic<int> ran = 0;
  {
    JobThread worker;
    for (int i = 0; i < 20; ++i) {
      (void)worker.Run([&ran] {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        return ++ran;
      });
    }
  }
  EXPECT_EQ(ran, 20);
}

}  // namespace
}  // namespace veyla::app
