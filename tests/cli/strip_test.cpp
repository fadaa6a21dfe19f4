// veyla-cli strip: takes whole blocks off the end again, leaving the file as it was before
// them, and refuses, changing nothing, where the end is not a whole block.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/hidden_blocks.h"
#include "support/scratch_dir.h"
#include "support/sha256.h"
#include "support/whole_files.h"

namespace veyla::testing {
namespace {

constexpr int kFile = 2, kNoMessage = 3;

TEST(CliStrip, HideHideStripAllGivesTheOriginalBack) {
  ScratchDir dir;
  const auto carrier = dir / "photo.jpg";
  const std::string path = carrier.string();
  WriteFileBytes(carrier, kPictureStandIn);
  const auto original = Sha256(ReadFileBytes(carrier));

  ASSERT_EQ(RunCli({"hide", path, "--message", "first"}).status, 0);
  ASSERT_EQ(RunCli({"hide", path, "--message", "second", "--password", "pw"}).status, 0);
  const ByteString twoBlocks = ReadFileBytes(carrier);
  const CliRun all = RunCli({"strip", path, "--all"});
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.out + all.err, "");
  EXPECT_EQ(Sha256(ReadFileBytes(carrier)), original);
  EXPECT_EQ(RunCli({"check", path}).out, path + ": no message\n");

  // Without --all only the newest block goes, and the one in front reads again.
  WriteFileBytes(carrier, twoBlocks);
  EXPECT_EQ(RunCli({"strip", path}).status, 0);
  EXPECT_EQ(ReadFileBytes(carrier),
            Concat({kPictureStandIn, HiddenBlock(Bytes("first"), "kvb", 0)}));
  EXPECT_EQ(RunCli({"check", path}).out, path + ": message, no password\n");
  EXPECT_EQ(RunCli({"read", path}).out, "first\n");
}

// Only whole blocks are cut: where the bytes in front are no block, the walk ends and the cut
// stops; a file that ends in no whole block is left as it is, with status 3.
TEST(CliStrip, CutsOnlyWholeBlocksAndRefusesAnEndThatIsNone) {
  ScratchDir dir;
  const auto carrier = dir / "photo.jpg";
  const std::string path = carrier.string();
  const ByteString block = HiddenBlock(Bytes("message"), "kvb", 0);
  // Picture bytes that end like a trailer whose length reaches before the start of the file.
  const ByteString misfit = Concat({kPictureStandIn, HandTrailer(0, 1000)});
  struct Case {
    const char* what;
    ByteString file;
    std::vector<std::string> options;
    int status;
    ByteString after;
  };
  const Case cases[] = {
      {"blocks behind a misfit trailer", Concat({misfit, block, block}), {"--all"}, 0, misfit},
      {"a block that fills the whole file", block, {"--all"}, 0, {}},
      {"no block", kPictureStandIn, {}, kNoMessage, kPictureStandIn},
      {"a trailer whose length does not fit", misfit, {"--all"}, kNoMessage, misfit},
      {"a negative length",
       Concat({kPictureStandIn, HandTrailer(0, -8)}),
       {},
       kNoMessage,
       Concat({kPictureStandIn, HandTrailer(0, -8)})},
      {"the marker alone", Bytes("1973"), {}, kNoMessage, Bytes("1973")},
      {"an empty file", {}, {"--all"}, kNoMessage, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(carrier, c.file);
    std::vector<std::string> args = {"strip", path};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(ReadFileBytes(carrier), c.after);
    if (c.status == kNoMessage) {
      EXPECT_EQ(run.err, "veyla-cli: " + path +
                             ": no hidden message; the file does not end in a whole block; it "
                             "is unchanged\n");
    }
  }
  EXPECT_EQ(RunCli({"strip", (dir / "missing.jpg").string()}).status, kFile);
}

}  // namespace
}  // namespace veyla::testing
