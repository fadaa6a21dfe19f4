// What hiding needs of the carrier (write access only) and what it says when the carrier ends
// up other than it was.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/cli_runner.h"
#include "support/file_attributes.h"
#include "support/hidden_blocks.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::testing {
namespace {

TEST(CliHideAccess, AFileThatMayOnlyBeWrittenTakesABlock) {
  ScratchDir dir;
  dir.OpenToOtherUsers();
  const auto carrier = dir / "drop-box.jpg";
  WriteFileBytes(carrier, kPictureStandIn);
  GiveToOrdinaryUser(carrier);
  std::filesystem::permissions(carrier, std::filesystem::perms::owner_write);
  const CliRun hide =
      RunCli({"hide", carrier.string(), "--message", "for your eyes"}, AsOrdinaryUser());
  EXPECT_EQ(hide.status, 0) << hide.err;
  std::filesystem::permissions(carrier, std::filesystem::perms::owner_read);
  EXPECT_EQ(ReadFileBytes(carrier),
            Concat({kPictureStandIn, HiddenBlock(Bytes("for your eyes"), "kvb", 0)}));
}

// An append-only file takes part of the block before the file-size limit stops the write, but
// refuses the cut back: the tool says exactly what the file now holds and exits 2, having said
// before it wrote that no record of the hide can be kept.
TEST(CliHideAccess, ACutBackThatFailsSaysWhatTheFileNowHolds) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may mark a file append-only";
  ScratchDir dir;
  const auto carrier = dir / "c.jpg";
  WriteFileBytes(carrier, kPictureStandIn);
  if (!SetAppendOnly(carrier, true)) GTEST_SKIP() << "the file system has no append-only files";
  const CliRun hide = RunCli({"hide", carrier.string(), "--message", "a message too long"},
                             WithFileSizeLimit(static_cast<long>(kPictureStandIn.size()) + 7));
  // No record can be kept with an append-only file: repair cannot tell its end is torn.
  const CliRun repair = RunCli({"repair", carrier.string()});
  const CliRun check = RunCli({"check", carrier.string()});
  ASSERT_TRUE(SetAppendOnly(carrier, false));
  EXPECT_EQ(hide.status, 2);
  EXPECT_EQ(hide.err, "veyla-cli: " + carrier.string() +
                          ": notice: no record of this hide can be kept with the file (its file "
                          "system or its attributes refuse one); if this hide is cut short its "
                          "partial block cannot be recognised\n"
                          "veyla-cli: " +
                          carrier.string() +
                          ": write: File too large; cutting it back failed too (Operation not "
                          "permitted): the file now ends in 7 bytes of an incomplete block\n");
  EXPECT_EQ(ReadFileBytes(carrier).size(), kPictureStandIn.size() + 7);
  EXPECT_EQ(repair.status, 6);
  EXPECT_EQ(repair.err, "veyla-cli: " + carrier.string() +
                            ": cannot repair: this file keeps no record of interrupted hides (its "
                            "file system or its attributes refuse one), so a torn tail cannot be "
                            "told from the picture's own bytes; the file is unchanged\n");
  // Nor does check call it clean: the picture's end is not the file's.
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.out, carrier.string() +
                           ": no message, but the file does not end as its picture does (a hide "
                           "cut short where no record could be kept leaves such an end; so do "
                           "other programs' data and a cut picture)\n");
}

}  // namespace
}  // namespace veyla::testing
