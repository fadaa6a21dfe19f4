// A message from a pipe that stalls part-way (POSIX FIFOs, signals and file-size limits): the
// hide still ends at once when it is asked to or cannot go on, and the carrier stays as it was.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "cli_cases.h"
#include "support/cli_runner.h"
#include "support/hidden_blocks.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::testing {
namespace {

// A pipe that stops giving bytes part-way keeps the hide waiting under held signals; a signal
// then still ends it at once, the pieces written so far cut off.
TEST(CliStreaming, ASignalEndsAHideThatWaitsForAStalledPipe) {
  ScratchDir dir;
  const auto carrier = dir / "picture.jpg";
  const auto fifo = dir / "message.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const ByteString earlier = Concat({kPictureStandIn, HiddenBlock(Bytes("earlier"), "kvb", 0)});
  WriteFileBytes(carrier, earlier);
  BackgroundCli hide({"hide", carrier.string(), "--data-file", fifo.string()});
  {
    std::ofstream feed(fifo, std::ios::binary);
    const std::string part = AsString(Data(2 * kPiece + 100));
    feed.write(part.data(), static_cast<std::streamsize>(part.size()));
    feed.flush();
    // The first pieces reach the carrier; the rest of the message never comes.
    while (hide.Running() && std::filesystem::file_size(carrier) <= earlier.size()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    hide.Signal(SIGTERM);
    const CliRun run = hide.Wait();
    EXPECT_EQ(run.status, 128 + SIGTERM) << run.err;
  }
  EXPECT_TRUE(ReadFileBytes(carrier) == earlier);
  EXPECT_EQ(RunCli({"read", carrier.string()}).out, "earlier\n");
}

// A hide whose carrier cannot take the block (here a file-size limit) fails at once even while
// its reader still waits for a pipe that gives no more: the reader is given up, not waited
// for.
TEST(CliStreaming, AFailedWriteDoesNotWaitForAStalledPipe) {
  ScratchDir dir;
  const auto carrier = dir / "picture.jpg";
  const auto fifo = dir / "message.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const ByteString earlier = Concat({kPictureStandIn, HiddenBlock(Bytes("earlier"), "kvb", 0)});
  WriteFileBytes(carrier, earlier);
  std::atomic<bool> done{false};
  std::thread feeder([&] {
    // The hide gives its reader up, so a write may meet a FIFO nobody reads any more: it fails
    // with EPIPE here, and the SIGPIPE it raises stays pending on this thread and goes with it.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
    std::ofstream feed(fifo, std::ios::binary);
    const std::string part = AsString(Data(kPiece + kPiece / 2));
    feed.write(part.data(), static_cast<std::streamsize>(part.size()));
    feed.flush();
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  const auto limit = static_cast<long>(earlier.size() + kPiece / 4);
  const CliRun run =
      RunCli({"hide", carrier.string(), "--data-file", fifo.string()}, WithFileSizeLimit(limit));
  done = true;
  feeder.join();
  EXPECT_EQ(run.status, kFile) << run.err;
  EXPECT_TRUE(run.err.ends_with("File too large; the file is unchanged\n")) << run.err;
  EXPECT_TRUE(ReadFileBytes(carrier) == earlier);
}

}  // namespace
}  // namespace veyla::testing
