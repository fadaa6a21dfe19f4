// Hide and read go through the message in pieces of 4 MiB: the carrier gets the very block a
// hide of the whole message in one buffer gives, from a file or a pipe, wherever the message
// ends against the pieces and the cipher's blocks; and an input that changes part-way leaves
// the carrier as it was.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_cases.h"
#include "platform/file.h"
#include "support/cli_runner.h"
#include "support/hidden_blocks.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"
#include "text/encoding.h"

namespace veyla::testing {
namespace {

TEST(CliStreaming, HidesTheBlockTheWholeMessageGivesAndReadsItBack) {
  ScratchDir dir;
  const auto carrier = (dir / "picture.jpg").string();
  const auto data = (dir / "data.bin").string();
  const ByteString earlier = Concat({kPictureStandIn, HiddenBlock(Bytes("earlier"), "kvb", 0)});
  // The first piece holds the 4-byte length word and kPiece - 4 bytes of data; the frame's
  // blocks are 8 bytes. Three pieces are under way at once: the last size wraps around them.
  const std::size_t sizes[] = {1,
                               4,
                               5,
                               13,
                               kPiece - 5,
                               kPiece - 4,
                               kPiece - 3,
                               kPiece + 4,
                               2 * kPiece - 4,
                               2 * kPiece + 1,
                               4 * kPiece + 9};
  for (const std::size_t size : sizes) {
    for (const bool fromPipe : {false, true}) {
      SCOPED_TRACE(std::to_string(size) + (fromPipe ? " bytes from a pipe" : " bytes from a file"));
      const ByteString message = Data(size);
      // Every other case under a password, so both flags and keys are covered.
      const bool password = (size % 2 == 1) == fromPipe;
      std::vector<std::string> args = {"hide", carrier, "--data-file", fromPipe ? "-" : data};
      if (password) args.insert(args.end(), {"--password", "secret"});
      WriteFileBytes(carrier, earlier);
      WriteFileBytes(data, message);
      const CliRun hide = RunCli(args, fromPipe ? WithInput(AsString(message)) : CliOptions{});
      ASSERT_EQ(hide.status, 0) << hide.err;
      const ByteString block =
          password ? HiddenBlock(message, "secret", 1) : HiddenBlock(message, "kvb", 0);
      ASSERT_TRUE(ReadFileBytes(carrier) == Concat({earlier, block}));
      std::vector<std::string> read = {"read", carrier, "--raw"};
      if (password) read.insert(read.end(), {"--password", "secret"});
      const CliRun back = RunCli(read);
      EXPECT_EQ(back.status, 0) << back.err;
      EXPECT_TRUE(back.out == AsString(message));
    }
  }
}

// Text is read and stored piece by piece: characters of two to four bytes cross the ends of
// the pieces it is read in, and the stored message is the whole text's.
TEST(CliStreaming, HidesTextAsTheWholeTextIsStored) {
  ScratchDir dir;
  const auto carrier = (dir / "picture.jpg").string();
  const auto textFile = (dir / "message.txt").string();
  std::string message;
  while (message.size() < 3 * kPiece) message += "\u4e2d\u6587 text \u00e9\U0001F600\n";
  const Text stored = text::EncodeGb18030(message).value();
  WriteFileBytes(textFile, Bytes(message));
  for (const bool fromPipe : {false, true}) {
    SCOPED_TRACE(fromPipe ? "from a pipe" : "from a file");
    WriteFileBytes(carrier, kPictureStandIn);
    const CliRun hide = fromPipe ? RunCli({"hide", carrier}, WithInput(message))
                                 : RunCli({"hide", carrier, "--message-file", textFile});
    ASSERT_EQ(hide.status, 0) << hide.err;
    EXPECT_TRUE(ReadFileBytes(carrier) ==
                Concat({kPictureStandIn, HiddenBlock(BytesFromText(stored), "kvb", 0)}));
    EXPECT_TRUE(RunCli({"read", carrier}).out == message + "\n");
  }
}

// A read shows its text piece by piece beside the decryption: characters and bytes that are no
// character, cut by the ends of the pieces wherever they fall, and a first zero byte several
// pieces in, show as the whole text shown at once does.
TEST(CliStreaming, ReadsTextAsTheWholeTextIsShown) {
  ScratchDir dir;
  const auto carrier = (dir / "picture.jpg").string();
  // Two and four bytes, a byte that starts no character, a first byte whose second is none:
  // 13 bytes, so that the pieces' ends fall at each offset within it as the prefix grows.
  const std::string unit = "\xD6\xD0\x95\x32\x82\x36\x80\x81\x20" "abcd";
  std::string body;
  while (body.size() < kPiece / 3) body += unit;
  const struct {
    const char* what;
    std::string tail;
  } cases[] = {
      {"no zero byte", ""},
      {"a zero byte pieces in", std::string(1, '\0') + body},
  };
  for (const auto& c : cases) {
    for (std::size_t shift = 0; shift < unit.size(); ++shift) {
      SCOPED_TRACE(std::string(c.what) + ", shifted by " + std::to_string(shift));
      const std::string stored = std::string(shift, 'x') + body + c.tail;
      WriteFileBytes(carrier, Concat({kPictureStandIn, HiddenBlock(Bytes(stored), "kvb", 0)}));
      const CliRun read = RunCli({"read", carrier});
      ASSERT_EQ(read.status, 0) << read.err;
      ASSERT_TRUE(read.out == text::Utf8FromGb18030(std::string(shift, 'x') + body) + "\n");
    }
  }
}

// A data file that grows or shrinks after its size was taken (the hide waits for another
// program's lock meanwhile) is found out part-way, after pieces of the block were written:
// they are cut off again.
TEST(CliStreaming, AnInputThatChangesPartWayLeavesTheFileUnchanged) {
  ScratchDir dir;
  const auto carrier = dir / "picture.jpg";
  const auto data = dir / "data.bin";
  const ByteString earlier = Concat({kPictureStandIn, HiddenBlock(Bytes("earlier"), "kvb", 0)});
  const std::size_t size = 3 * kPiece;
  for (const std::size_t changedTo : {size + 1, size - 1}) {
    SCOPED_TRACE(changedTo > size ? "grows" : "shrinks");
    WriteFileBytes(carrier, earlier);
    WriteFileBytes(data, Data(size));
    auto writer = platform::File::OpenForAppending(carrier).value();
    ASSERT_TRUE(writer.Lock(platform::LockMode::Exclusive, {}).ok());
    BackgroundCli hide({"hide", carrier.string(), "--data-file", data.string()});
    ASSERT_TRUE(hide.AwaitStandardError("waiting until it is done\n"));
    std::filesystem::resize_file(data, changedTo);
    writer.Close();
    const CliRun run = hide.Wait();
    EXPECT_EQ(run.status, kFile);
    EXPECT_NE(run.err.find(data.string() + ": read (the input changed while it was read)"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(run.err.ends_with("; the file is unchanged\n")) << run.err;
    EXPECT_TRUE(ReadFileBytes(carrier) == earlier);
  }
}

}  // namespace
}  // namespace veyla::testing
