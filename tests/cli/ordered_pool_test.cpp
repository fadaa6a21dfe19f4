// The ordered pool: outcomes in submission order whatever order the threads finish in, never
// more than the window in flight, and a stop or a throw ends it cleanly.

#include "cli/ordered_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace veyla::cli {
namespace {

using Pool = OrderedPool<int>;

// Every tenth task takes longer, so that later tasks finish first.
Pool::Task SlowSometimes(int item) {
  return [item] {
    if (item % 10 == 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
    return item * 2;
  };
}

// With no thread (none could be started), each task runs on the submitting thread.
TEST(OrderedPool, DeliversInSubmissionOrderWithinTheWindow) {
  for (const std::size_t threads : {0u, 4u}) {
    SCOPED_TRACE(threads);
    constexpr std::size_t kWindow = 16;
    std::vector<int> delivered;
    std::atomic<std::size_t> deliveredCount = 0;
    std::size_t mostInFlight = 0;
    {
      Pool pool(threads, kWindow, [&](int&& outcome) {
        delivered.push_back(outcome);
        ++deliveredCount;
        return true;
      });
      for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(pool.Submit(SlowSometimes(i)));
        mostInFlight = std::max(mostInFlight, static_cast<std::size_t>(i + 1) - deliveredCount);
      }
      pool.Finish();
    }
    ASSERT_EQ(delivered.size(), 1000u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(delivered[static_cast<std::size_t>(i)], i * 2);
    EXPECT_LE(mostInFlight, kWindow);
  }
}

// One task is run where it was submitted, without a thread started for it; as soon as there
// are two, the threads take them all.
TEST(OrderedPool, ThreadsStartOnlyForASecondTask) {
  for (const int tasks : {1, 2, 5}) {
    SCOPED_TRACE(tasks);
    std::vector<std::thread::id> ranOn;
    Pool pool(2, 8, [](int&&) { return true; });
    std::mutex ranOnMutex;
    for (int i = 0; i < tasks; ++i) {
      ASSERT_TRUE(pool.Submit([&ranOn, &ranOnMutex, i] {
        std::lock_guard lock(ranOnMutex);
        ranOn.push_back(std::this_thread::get_id());
        return i;
      }));
    }
    pool.Finish();
    ASSERT_EQ(ranOn.size(), static_cast<std::size_t>(tasks));
    const auto here = std::count(ranOn.begin(), ranOn.end(), std::this_thread::get_id());
    EXPECT_EQ(here, tasks == 1 ? 1 : 0);
  }
}

TEST(OrderedPool, ADeliveryThatSaysStopEndsIt) {
  std::vector<int> delivered;
  Pool pool(2, 8, [&](int&& outcome) {
    delivered.push_back(outcome);
    return outcome != 20;
  });
  int submitted = 0;
  while (submitted < 100000 && pool.Submit(SlowSometimes(submitted))) ++submitted;
  pool.Finish();
  EXPECT_LT(submitted, 100000);
  ASSERT_FALSE(delivered.empty());
  EXPECT_EQ(delivered.back(), 20);
  EXPECT_EQ(delivered.size(), 11u);
}

TEST(OrderedPool, WhatATaskThrowsReachesTheSubmitter) {
  Pool pool(2, 8, [](int&&) { return true; });
  const auto task = [](int item) -> Pool::Task {
    return [item] {
      if (item == 5) throw std::runtime_error("five");
      return item;
    };
  };
  EXPECT_THROW(
      {
        for (int i = 0; i < 1000 && pool.Submit(task(i)); ++i) {
        }
        pool.Finish();
      },
      std::runtime_error);
}

}  // namespace
}  // namespace veyla::cli
