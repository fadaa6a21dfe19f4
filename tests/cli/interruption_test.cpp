// Hides stopped part-way through, at random moments: by a signal the program holds off (the
// file then holds the whole block or none of it), and by SIGKILL (a torn tail, which repair
// cuts off so that the earlier message reads again). Bounded: a few dozen hides of a few MiB.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "support/cli_runner.h"
#include "support/hidden_blocks.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::testing {
namespace {

using Clock = std::chrono::steady_clock;

class InterruptedHide : public ::testing::Test {
 protected:
  void SetUp() override {
    ByteString data(std::size_t{6} << 20);
    for (std::size_t i = 0; i < data.size(); ++i)
      data[i] = static_cast<std::uint8_t>(i * 131 + i / 977);
    WriteFileBytes(data_, data);
    before_ = Concat({kPictureStandIn, HiddenBlock(Bytes("earlier"), "kvb", 0)});
    after_ = Concat({before_, HiddenBlock(data, "kvb", 0)});
    WriteFileBytes(carrier_, before_);
    // How long one whole hide takes here: the moments to interrupt are spread over it.
    const auto start = Clock::now();
    EXPECT_EQ(RunCli(Hide()).status, 0);
    duration_ = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    ASSERT_EQ(ReadFileBytes(carrier_), after_);
    WriteFileBytes(carrier_, before_);
  }

  std::vector<std::string> Hide() const {
    return {"hide", carrier_.string(), "--data-file", data_.string()};
  }

  // Starts a hide and sends it `signal` at a random moment: every other time anywhere within
  // one hide's time, otherwise within a few milliseconds after the block begins to arrive
  // (writing it is quick, so moments spread evenly seldom fall inside).
  CliRun InterruptedAtRandom(int signal) {
    const bool whileWriting = std::bernoulli_distribution(0.5)(random_);
    const long spread = whileWriting ? 3000 : duration_.count();
    const auto delay =
        std::chrono::microseconds(std::uniform_int_distribution<long>(0, spread)(random_));
    BackgroundCli hide(Hide());
    while (whileWriting && hide.Running() &&
           std::filesystem::file_size(carrier_) <= before_.size()) {
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    std::this_thread::sleep_for(delay);
    hide.Signal(signal);
    return hide.Wait();
  }

  // The file holds either its earlier bytes or those and the whole new block: anything else
  // fails the test. Puts the earlier bytes back for the next round.
  void ExpectWholeBlockOrNone() {
    const ByteString now = ReadFileBytes(carrier_);
    ASSERT_TRUE(now == before_ || now == after_) << now.size() << " bytes";
    if (now == after_) WriteFileBytes(carrier_, before_);
  }

  ScratchDir dir_;
  std::filesystem::path carrier_ = dir_ / "picture.jpg";
  std::filesystem::path data_ = dir_ / "data.bin";
  ByteString before_, after_;
  std::chrono::microseconds duration_{};
  std::mt19937 random_{std::random_device{}()};
};

// SIGTERM, SIGINT and SIGHUP wait until the block is whole and synced or cut back, then end
// the program as they ask: no torn tail, nothing to repair.
TEST_F(InterruptedHide, ACatchableSignalLeavesTheWholeBlockOrNone) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    for (int round = 0; round < 5; ++round) {
      SCOPED_TRACE(std::string(strsignal(signal)) + ", round " + std::to_string(round));
      const CliRun run = InterruptedAtRandom(signal);
      EXPECT_TRUE(run.status == 128 + signal || run.status == 0) << run.status << run.err;
      if (run.status == 0) {
        EXPECT_EQ(ReadFileBytes(carrier_), after_);
      }
      const CliRun check = RunCli({"check", carrier_.string()});
      EXPECT_EQ(check.out, carrier_.string() + ": message, no password\n");
      ExpectWholeBlockOrNone();
    }
  }
}

// SIGKILL cannot be held off; whatever moment it hits, repair brings back a file whose last
// message is the earlier one, or the new block was whole.
TEST_F(InterruptedHide, AfterSigkillRepairAlwaysBringsTheEarlierMessageBack) {
  int tornTails = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    InterruptedAtRandom(SIGKILL);
    const CliRun repair = RunCli({"repair", carrier_.string()});
    EXPECT_EQ(repair.status, 0) << repair.err;
    if (repair.out.find("cut off") != std::string::npos) ++tornTails;
    // The earlier block opens either way: as the last block, or in front of the new one.
    const CliRun list = RunCli({"list", carrier_.string(), "--password", "any"});
    EXPECT_NE(list.out.find("no password: earlier\n"), std::string::npos) << list.out;
    ExpectWholeBlockOrNone();
    EXPECT_EQ(RunCli({"read", carrier_.string()}).out, "earlier\n");
  }
  RecordProperty("torn_tails_repaired", tornTails);
}

}  // namespace
}  // namespace veyla::testing
