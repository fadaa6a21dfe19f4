// veyla-cli strip where POSIX file modes decide: a carrier the user may not both read and
// write is refused, unchanged.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/cli_runner.h"
#include "support/hidden_blocks.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::testing {
namespace {

constexpr int kFile = 2;

// Taking a block off needs read access (to find the blocks) and write access (to cut them): a
// carrier the user may only read, or only write, is reported and unchanged.
TEST(CliStrip, ACarrierWithoutReadAndWriteAccessIsRefusedUnchanged) {
  ScratchDir dir;
  dir.OpenToOtherUsers();
  const auto carrier = dir / "photo.jpg";
  const ByteString before = Concat({kPictureStandIn, HiddenBlock(Bytes("m"), "kvb", 0)});
  const std::string path = carrier.string();
  const struct {
    mode_t mode;
    std::string err;
  } cases[] = {
      {0444, "veyla-cli: " + path + ": open: Permission denied\n"},
      {0222, "veyla-cli: " + path + ": open: Permission denied\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    WriteFileBytes(carrier, before);
    ASSERT_EQ(::chmod(carrier.c_str(), c.mode), 0);
    const CliRun run = RunCli({"strip", path}, AsOrdinaryUser());
    EXPECT_EQ(run.status, kFile);
    EXPECT_EQ(run.err, c.err);
    ASSERT_EQ(::chmod(carrier.c_str(), 0644), 0);
    EXPECT_EQ(ReadFileBytes(carrier), before);
  }
}

}  // namespace
}  // namespace veyla::testing
