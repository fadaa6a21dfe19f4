// veyla-cli beside another program that uses the same carrier: it waits for a writer as long
// as that needs (check: a few seconds at most), saying so once, and a reader sees the carrier
// before or after a hide, never in between.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_cases.h"
#include "platform/file.h"
#include "support/cli_runner.h"
#include "support/hidden_blocks.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::testing {
namespace {

std::string WaitNotice(const std::string& path, const std::string& doing = "writing") {
  return "veyla-cli: " + path + ": another program is " + doing +
         " this file; waiting until it is done\n";
}

// What check says when it starts to wait, which it does for a while only.
std::string CheckWaitNotice(const std::string& path) {
  return "veyla-cli: " + path +
         ": another program holds this file locked; waiting up to 5 seconds\n";
}

TEST(CliSharing, EveryCommandWaitsForAnotherWriterAndSaysSoOnce) {
  ScratchDir dir;
  const auto carrier = dir / "picture.jpg";
  const std::string path = carrier.string();
  const ByteString before = Concat({kPictureStandIn, HiddenBlock(Bytes("earlier"), "kvb", 0)});
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"check", path}, path + ": message, no password\n"},
      {{"read", path}, "earlier\n"},
      {{"list", path},
       path + ": block at 13, 16 bytes of ciphertext, no password\n" + path +
           ": picture bytes from 0 to 13 (no block ends there)\n"},
      {{"repair", path}, path + ": nothing to repair\n"},
      {{"strip", path}, ""},
      {{"hide", path, "--message", "later"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    WriteFileBytes(carrier, before);
    auto writer = platform::File::OpenForAppending(carrier).value();
    ASSERT_TRUE(writer.Lock(platform::LockMode::Exclusive, {}).ok());
    const std::string notice = c.args.front() == "check" ? CheckWaitNotice(path) : WaitNotice(path);
    BackgroundCli command(c.args);
    ASSERT_TRUE(command.AwaitStandardError(notice));
    EXPECT_TRUE(command.Running());
    writer.Close();
    const CliRun run = command.Wait();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, notice + (c.args.front() == "hide" ? NoRecordNotice(carrier) : ""));
    EXPECT_EQ(run.out, c.out);
  }
  EXPECT_EQ(ReadFileBytes(carrier), Concat({before, HiddenBlock(Bytes("later"), "kvb", 0)}));
}

// Anyone who may read a file can lock it: check waits for it a few seconds, then says so, goes
// on with the other files, and counts it as a file it could not examine.
TEST(CliSharing, CheckGivesUpOnAFileHeldLockedAndCountsIt) {
  ScratchDir dir;
  const auto held = dir / "a.jpg";
  const auto unheld = dir / "b.jpg";
  WriteFileBytes(held, kPictureStandIn);
  WriteFileBytes(unheld, Concat({kPictureStandIn, HiddenBlock(Bytes("m"), "kvb", 0)}));
  auto holder = platform::File::OpenForReading(held).value();
  ASSERT_TRUE(holder.Lock(platform::LockMode::Exclusive, {}).ok());
  const CliRun run = RunCli({"check", "-r", dir.path().string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, unheld.string() + ": message, no password\n");
  EXPECT_EQ(run.err, CheckWaitNotice(held.string()) + "veyla-cli: " + held.string() +
                         ": another program kept this file locked; gave up waiting\n");
}

// Readers keep only writers out: a hide waits for them, saying they use the file (nobody writes
// it), while a read goes on beside them.
TEST(CliSharing, AHideWaitsForReadersAndSaysTheyUseTheFile) {
  ScratchDir dir;
  const auto carrier = dir / "picture.jpg";
  const std::string path = carrier.string();
  const ByteString before = Concat({kPictureStandIn, HiddenBlock(Bytes("earlier"), "kvb", 0)});
  WriteFileBytes(carrier, before);
  auto reader = platform::File::OpenForReading(carrier).value();
  ASSERT_TRUE(reader.Lock(platform::LockMode::Shared, {}).ok());
  BackgroundCli hide({"hide", path, "--message", "later"});
  ASSERT_TRUE(hide.AwaitStandardError(WaitNotice(path, "using")));
  EXPECT_EQ(RunCli({"read", path}).out, "earlier\n");
  EXPECT_TRUE(hide.Running());
  reader.Close();
  const CliRun run = hide.Wait();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, WaitNotice(path, "using") + NoRecordNotice(carrier));
  EXPECT_EQ(ReadFileBytes(carrier), Concat({before, HiddenBlock(Bytes("later"), "kvb", 0)}));
}

// Reads run again and again while large blocks are appended: each sees the earlier block or
// the whole new one.
TEST(CliSharing, ReadsDuringAHideSeeTheCarrierBeforeOrAfterIt) {
  ScratchDir dir;
  const auto carrier = dir / "picture.jpg";
  const std::string path = carrier.string();
  ByteString later = Bytes(std::string_view("later\0", 6));
  later.resize(std::size_t{12} << 20, 0x4C);  // a text that ends at its first zero byte
  WriteFileBytes(dir / "later.bin", later);
  WriteFileBytes(carrier, Concat({kPictureStandIn, HiddenBlock(Bytes("earlier"), "kvb", 0)}));

  constexpr int kHides = 3;
  int reads = 0;
  for (int hide = 0; hide < kHides; ++hide) {
    BackgroundCli writer({"hide", path, "--data-file", (dir / "later.bin").string()});
    const std::string expected = hide == 0 ? "earlier\n" : "later\n";
    bool sawAfter = false;
    while (writer.Running() && reads < 200) {
      const CliRun read = RunCli({"read", path});
      ++reads;
      EXPECT_EQ(read.status, 0) << read.err;
      if (read.out == "later\n") sawAfter = true;
      EXPECT_EQ(read.out, sawAfter ? "later\n" : expected) << "read " << reads;
      const CliRun check = RunCli({"check", path});
      EXPECT_EQ(check.out, path + ": message, no password\n") << check.err;
    }
    EXPECT_EQ(writer.Wait().status, 0);
  }
  EXPECT_EQ(RunCli({"read", path}).out, "later\n");
}

}  // namespace
}  // namespace veyla::testing
