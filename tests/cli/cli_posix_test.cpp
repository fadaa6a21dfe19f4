// veyla-cli where POSIX systems have their own mechanics: file-size and memory limits,
// permission bits for an ordinary user, FIFOs and devices, output that cannot be written,
// and the password prompt and typed message on a terminal.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli_cases.h"
#include "support/child_process.h"
#include "support/cli_runner.h"
#include "support/hidden_blocks.h"
#include "support/pseudo_terminal.h"
#include "support/sanitizers.h"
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

// Output that cannot be written is a failure (exit 2, said on standard error), whatever the
// command. A reader that went away ends the program by SIGPIPE, as it ends other tools, unless
// the signal is ignored; then it is a failure like any other.
TEST(Cli, OutputThatCannotBeWrittenIsAFailure) {
  ScratchDir dir;
  const auto carrier = (dir / "c.jpg").string();
  const ByteString file = Concat({kPictureStandIn, HiddenBlock(Bytes("m"), "kvb", 0)});
  WriteFileBytes(carrier, file);
  struct Sink {
    const char* what;
    CliOptions run;
    int status;
    std::string err;
  };
  const Sink sinks[] = {
      {"closed", WithOutput(Output::Closed), kFile,
       "veyla-cli: standard output: write: Bad file descriptor\n"},
      {"full", WithOutput(Output::Full), kFile,
       "veyla-cli: standard output: write: No space left on device\n"},
      {"reader gone", WithOutput(Output::ReaderGone), 128 + SIGPIPE, ""},
      {"reader gone, SIGPIPE ignored", WithOutput(Output::ReaderGone, true), kFile,
       "veyla-cli: standard output: write: Broken pipe\n"},
  };
  for (const Sink& sink : sinks) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"read", carrier},
                                                 {"read", carrier, "--raw"},
                                                 {"check", carrier},
                                                 {"--help"},
                                                 {"--version"}}) {
      SCOPED_TRACE(std::string(sink.what) + ": " + args[0]);
      const CliRun run = RunCli(args, sink.run);
      EXPECT_EQ(run.status, sink.status);
      EXPECT_EQ(run.err, sink.err);
    }
  }
  EXPECT_EQ(ReadFileBytes(carrier), file);
}

// Memory that runs out is said as such (exit 1), in hiding and in reading, never taken for a
// damaged block or a file that could not be read. The limits leave room for the program
// (about 10 MiB) and one copy of the 32 MiB message, not for two.
TEST(Cli, NotEnoughMemoryIsSaidAsSuch) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "the address sanitizer needs more address space";
  }
  ScratchDir dir;
  ByteString message(32 << 20);
  for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<std::uint8_t>(i % 251 + 1);
  const auto data = (dir / "data.bin").string();
  WriteFileBytes(data, message);
  const auto carrier = (dir / "c.jpg").string();
  WriteFileBytes(carrier, Concat({kPictureStandIn, HiddenBlock(message, "kvb", 0)}));
  const auto plain = (dir / "plain.jpg").string();
  WriteFileBytes(plain, kPictureStandIn);
  const long noCopy = 24L << 20;   // not even the message
  const long oneCopy = 56L << 20;  // the message, but not a second buffer of its size
  struct Run {
    std::vector<std::string> args;
    long limit;
    int status;
  };
  const Run runs[] = {
      {{"hide", plain, "--data-file", data}, noCopy, kUsage},
      {{"hide", plain, "--data-file", data}, oneCopy, kUsage},
      {{"read", carrier, "--raw"}, noCopy, kUsage},
      {{"read", carrier}, oneCopy, kUsage},
      // Decryption needs no second buffer: the block is read with one copy's room.
      {{"read", carrier, "--raw"}, oneCopy, 0},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(::testing::PrintToString(r.args) + " in " + std::to_string(r.limit >> 20) + " MiB");
    const CliRun run = RunCli(r.args, WithAddressSpaceLimit(r.limit));
    EXPECT_EQ(run.status, r.status) << run.err;
    if (r.status == 0) {
      EXPECT_EQ(run.out, AsString(message));
    } else {
      EXPECT_TRUE(run.err.ends_with("not enough memory\n")) << run.err;
    }
  }
  EXPECT_EQ(ReadFileBytes(plain), kPictureStandIn);
}

// On a terminal the message ends where the user presses Ctrl-D once at the start of a line.
TEST(Cli, AMessageTypedOnATerminalEndsAtOneCtrlD) {
  ScratchDir dir;
  const std::string carrier = (dir / "c.jpg").string();
  WriteFileBytes(carrier, kPictureStandIn);
  const TerminalChild cli = StartChildOnTerminal([&] {
    ::execl(CliPath(), CliPath(), "hide", carrier.c_str(), "--password", "p",
            static_cast<char*>(nullptr));
    return 122;
  });
  const std::string hint = ReadTerminal(cli.master, "line of its own:");
  const std::string typed = "第一行\n第二行\n\x04";
  ASSERT_EQ(::write(cli.master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  // A second Ctrl-D never comes: a program that waits for one is ended after a while.
  const int status = WaitForChildBriefly(cli.pid, std::chrono::seconds(10));
  ::close(cli.master);
  EXPECT_EQ(status, 0) << hint;
  EXPECT_EQ(ReadFileBytes(carrier),
            Concat({kPictureStandIn, HiddenBlock(Stored("第一行\n第二行\n"), "p", 1)}));
}

}  // namespace
}  // namespace veyla::testing
