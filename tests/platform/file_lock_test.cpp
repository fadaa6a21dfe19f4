// Locks between programs, shown here with separately opened files in one process: the system
// locks each opening of a file on its own, as it does for two programs.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/file.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::platform {
namespace {

using namespace std::chrono_literals;
using veyla::testing::Bytes;
using veyla::testing::ScratchDir;
using veyla::testing::WriteFileBytes;

// Waits with a given patience, counting how often it was told the lock is taken, and by whom.
struct CountedWait {
  int waits = 0;
  std::optional<LockHolder> holder;
  LockWait With(std::optional<std::chrono::milliseconds> patience) {
    return LockWait{patience, [this](LockHolder by) {
                      ++waits;
                      holder = by;
                    }};
  }
};

class FileLockTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFileBytes(path_, Bytes("picture")); }
  File Reader() const { return File::OpenForReading(path_).value(); }
  File Writer() const { return File::OpenForAppending(path_).value(); }

  ScratchDir dir_;
  std::filesystem::path path_ = dir_ / "carrier";
};

TEST_F(FileLockTest, ReadersShareAndKeepAWriterOutUntilTheyAreDone) {
  File first = Reader(), second = Reader(), writer = Writer();
  CountedWait wait;
  ASSERT_TRUE(first.Lock(LockMode::Shared, wait.With(0ms)).ok());
  ASSERT_TRUE(second.Lock(LockMode::Shared, wait.With(0ms)).ok());
  EXPECT_EQ(wait.waits, 0);

  // Only readers keep it out: they use the file, nobody writes it.
  auto refused = writer.Lock(LockMode::Exclusive, wait.With(30ms));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, ErrorKind::InUse);
  EXPECT_EQ(refused.error().Describe(), "lock: Another program has the file open");
  EXPECT_EQ(wait.waits, 1);
  EXPECT_EQ(wait.holder, LockHolder::Readers);

  first.Unlock();
  second.Close();
  // The look at who held it left the refused writer holding nothing.
  EXPECT_TRUE(Writer().Lock(LockMode::Exclusive, wait.With(0ms)).ok());
  ASSERT_TRUE(writer.Lock(LockMode::Exclusive, wait.With(0ms)).ok());
  EXPECT_EQ(wait.waits, 1);
  // Now the writer keeps readers and writers out.
  File third = Reader(), fourth = Writer();
  auto busy = third.Lock(LockMode::Shared, wait.With(0ms));
  ASSERT_FALSE(busy.ok());
  EXPECT_EQ(busy.error().kind, ErrorKind::Busy);
  EXPECT_EQ(busy.error().Describe(), "lock: Another program is writing the file");
  EXPECT_EQ(wait.holder, LockHolder::Writer);
  wait.holder.reset();
  EXPECT_EQ(fourth.Lock(LockMode::Exclusive, wait.With(0ms)).error().kind, ErrorKind::Busy);
  EXPECT_EQ(wait.holder, LockHolder::Writer);
  EXPECT_EQ(wait.waits, 3);
}

// Taking the lock again, in either mode, replaces the one the File holds: a writer that turns
// reader lets other readers in, and a reader that turns writer keeps them out.
TEST_F(FileLockTest, TakingTheLockAgainReplacesTheOneHeld) {
  File writer = Writer(), reader = Reader();
  CountedWait wait;
  ASSERT_TRUE(writer.Lock(LockMode::Exclusive, wait.With(0ms)).ok());
  ASSERT_TRUE(writer.Lock(LockMode::Shared, wait.With(0ms)).ok());
  EXPECT_TRUE(reader.Lock(LockMode::Shared, wait.With(0ms)).ok());
  reader.Unlock();
  ASSERT_TRUE(writer.Lock(LockMode::Exclusive, wait.With(0ms)).ok());
  EXPECT_EQ(reader.Lock(LockMode::Shared, wait.With(0ms)).error().kind, ErrorKind::Busy);
  EXPECT_EQ(wait.waits, 1);
  // A reader that turns writer is kept out by the other reader.
  writer.Unlock();
  ASSERT_TRUE(reader.Lock(LockMode::Shared, wait.With(0ms)).ok());
  ASSERT_TRUE(writer.Lock(LockMode::Shared, wait.With(0ms)).ok());
  EXPECT_EQ(writer.Lock(LockMode::Exclusive, wait.With(0ms)).error().kind, ErrorKind::InUse);
  EXPECT_EQ(wait.holder, LockHolder::Readers);
}

// Without a limit the wait lasts as long as the holder needs, and is announced once.
TEST_F(FileLockTest, AnUnlimitedWaitEndsWhenTheHolderLetsGo) {
  File holder = Writer(), waiter = Writer();
  ASSERT_TRUE(holder.Lock(LockMode::Exclusive, {}).ok());
  CountedWait wait;
  std::thread release([&holder] {
    std::this_thread::sleep_for(200ms);
    holder.Unlock();
  });
  const auto start = std::chrono::steady_clock::now();
  const auto taken = waiter.Lock(LockMode::Exclusive, wait.With(std::nullopt));
  const auto waited = std::chrono::steady_clock::now() - start;
  release.join();
  ASSERT_TRUE(taken.ok()) << taken.error().Describe();
  EXPECT_EQ(wait.waits, 1);
  EXPECT_GE(waited, 150ms);
}

// A limited wait takes the lock as soon as it is free, not only at the end of its patience.
TEST_F(FileLockTest, ALimitedWaitTakesTheLockOnceItIsFree) {
  File holder = Reader(), waiter = Writer();
  ASSERT_TRUE(holder.Lock(LockMode::Shared, {}).ok());
  std::thread release([&holder] {
    std::this_thread::sleep_for(50ms);
    holder.Close();
  });
  CountedWait wait;
  const auto start = std::chrono::steady_clock::now();
  const auto taken = waiter.Lock(LockMode::Exclusive, wait.With(60s));
  const auto waited = std::chrono::steady_clock::now() - start;
  release.join();
  EXPECT_TRUE(taken.ok());
  EXPECT_EQ(wait.waits, 1);
  EXPECT_LT(waited, 30s);
}

}  // namespace
}  // namespace veyla::platform
