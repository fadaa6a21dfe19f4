// veyla-cli where POSIX systems have their own mechanics: file-size limits, permission bits
// for an ordinary user, FIFOs and devices, and the password prompt on a terminal.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli_cases.h"
#include "support/child_process.h"
#include "support/cli_runner.h"
#include "support/hidden_blocks.h"
#include "support/pseudo_terminal.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"
#include "text/encoding.h"

namespace veyla::testing {
namespace {

TEST(Cli, LimitsAndPermissionsStopAHideAndLeaveTheCarrierUnchanged) {
  ScratchDir dir;
  dir.OpenToOtherUsers();
  const auto carrier = dir / "c.jpg";
  const ByteString before = Concat({kPictureStandIn, HiddenBlock(Bytes("earlier"), "kvb", 0)});
  const auto limitAtSize = static_cast<long>(before.size());
  struct Row {
    HideFailure failure;
    mode_t carrierMode;
  };
  const Row rows[] = {
      {{"file-size limit at the carrier's size",
        {"--message", "a"},
        WithFileSizeLimit(limitAtSize),
        kFile},
       0644},
      {{"file-size limit inside the block",
        {"--message", "a"},
        WithFileSizeLimit(limitAtSize + 5),
        kFile},
       0644},
      {{"not allowed to write", {"--message", "a"}, AsOrdinaryUser(), kFile}, 0444},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.failure.what);
    std::filesystem::remove(carrier);  // whatever mode the last row gave it
    WriteFileBytes(carrier, before);
    ASSERT_EQ(::chmod(carrier.c_str(), row.carrierMode), 0);
    ExpectHideFails(dir, carrier, row.failure);
    EXPECT_EQ(ReadFileBytes(carrier), before);
  }
  ASSERT_EQ(::chmod(carrier.c_str(), 0644), 0);
  const CliRun tooLarge =
      RunCli({"hide", carrier.string(), "--message", "a"}, WithFileSizeLimit(limitAtSize + 5));
  EXPECT_EQ(tooLarge.err,
            "veyla-cli: " + carrier.string() + ": write: File too large; the file is unchanged\n");
}

// Directories, FIFOs, devices and missing files: exit 2 at once, nothing created, no wait
// for a writer on the FIFO.
TEST(Cli, OnlyExistingRegularFilesAreUsed) {
  ScratchDir dir;
  const auto fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto missing = (dir / "missing.jpg").string();
  for (const std::string& target : {fifo, dir.path().string(), std::string("/dev/null"), missing}) {
    SCOPED_TRACE(target);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"check", target},
                                                 {"read", target},
                                                 {"hide", target, "--message", "m"}}) {
      const CliRun run = RunCli(args);
      EXPECT_EQ(run.status, kFile) << args[0];
      EXPECT_EQ(run.err.rfind("veyla-cli: " + target + ": open: ", 0), 0u) << run.err;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
  const CliRun fromFifo = RunCli({"hide", (dir / "c").string(), "--data-file", fifo});
  EXPECT_EQ(fromFifo.status, kFile);
}

TEST(Cli, CarrierNotReadableByTheUserIsReportedAndUnchanged) {
  ScratchDir dir;
  dir.OpenToOtherUsers();
  const auto carrier = (dir / "c.jpg").string();
  const ByteString before = Concat({kPictureStandIn, HiddenBlock(Bytes("m"), "kvb", 0)});
  WriteFileBytes(carrier, before);
  ASSERT_EQ(::chmod(carrier.c_str(), 0000), 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"check", carrier}, {"read", carrier}}) {
    const CliRun run = RunCli(args, AsOrdinaryUser());
    EXPECT_EQ(run.status, kFile);
    EXPECT_EQ(run.err, "veyla-cli: " + carrier + ": open: Permission denied\n");
  }
  ASSERT_EQ(::chmod(carrier.c_str(), 0600), 0);
  EXPECT_EQ(ReadFileBytes(carrier), before);
}

TEST(Cli, AskPasswordPromptsTwiceWithoutEchoWhenHiding) {
  ScratchDir dir;
  const std::string carrier = (dir / "c.jpg").string();
  WriteFileBytes(carrier, kPictureStandIn);
  const TerminalChild cli = StartChildOnTerminal([&] {
    ::execl(CliPath(), CliPath(), "hide", carrier.c_str(), "--message", "m", "--ask-password",
            static_cast<char*>(nullptr));
    return 122;
  });
  std::string shown = ReadTerminal(cli.master, "Password: ");
  ASSERT_EQ(::write(cli.master, "口令 7\n", 9), 9);
  shown += ReadTerminal(cli.master, "Password again: ");
  ASSERT_EQ(::write(cli.master, "口令 7\n", 9), 9);
  shown += ReadTerminal(cli.master, "");
  const int status = WaitForChild(cli.pid);
  ::close(cli.master);
  EXPECT_EQ(status, 0) << shown;
  EXPECT_EQ(shown.find("口令"), std::string::npos) << shown;
  EXPECT_EQ(ReadFileBytes(carrier),
            Concat({kPictureStandIn, HiddenBlock(Bytes("m"), text::Gb18030FromUtf8("口令 7"), 1)}));
}

}  // namespace
}  // namespace veyla::testing
