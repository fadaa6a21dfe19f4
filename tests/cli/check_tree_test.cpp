// check over folders: which files a walk takes, in what order, what links and loops do, the
// NUL and JSON forms, and folders that cannot be read.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/file.h"
#include "support/child_process.h"
#include "support/cli_runner.h"
#include "support/hidden_blocks.h"
#include "support/motion_photos.h"
#include "support/pseudo_terminal.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kFile = 2;

const ByteString kNoPassword = Concat({kPictureStandIn, HiddenBlock(Bytes("m"), "kvb", 0)});
const ByteString kPassword = Concat({kPictureStandIn, HiddenBlock(Bytes("m"), "p", 1)});

// tree/                      outside/
//   a.jpeg      (plain)        o.jpg (no password)
//   b.JPG       (no password)
//   link-out -> ../outside
//   loop -> .
//   notes.txt   (no password: checked only as one of all files)
//   sub/Z.Jpg   (password)
//   sub/deep/c.jpg (plain)
class CheckTree : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(tree_ / "sub" / "deep");
    fs::create_directories(dir_ / "outside");
    WriteFileBytes(tree_ / "a.jpeg", kPictureStandIn);
    WriteFileBytes(tree_ / "b.JPG", kNoPassword);
    WriteFileBytes(tree_ / "notes.txt", kNoPassword);
    WriteFileBytes(tree_ / "sub" / "Z.Jpg", kPassword);
    WriteFileBytes(tree_ / "sub" / "deep" / "c.jpg", kPictureStandIn);
    WriteFileBytes(dir_ / "outside" / "o.jpg", kNoPassword);
    fs::create_directory_symlink("../outside", tree_ / "link-out");
    fs::create_directory_symlink(".", tree_ / "loop");
  }

  std::string At(const std::string& relative) const { return (tree_ / relative).string(); }

  ScratchDir dir_;
  fs::path tree_ = dir_ / "tree";
  std::string root_ = tree_.string();
};

TEST_F(CheckTree, WalksFoldersInNameOrderAndLeavesLinksAloneUnlessAsked) {
  const std::string a = At("a.jpeg") + ": no message\n";
  const std::string b = At("b.JPG") + ": message, no password\n";
  const std::string notes = At("notes.txt") + ": message, no password\n";
  const std::string z = At("sub/Z.Jpg") + ": message, password set\n";
  const std::string c = At("sub/deep/c.jpg") + ": no message\n";
  const std::string outside = At("link-out/o.jpg") + ": message, no password\n";
  const std::string loopNote = std::string("veyla-cli: ") + At("loop") +
                               ": a link leads back to a folder being checked; passed by\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      // "Z" sorts before "deep", byte for byte.
      {{"-r", root_}, a + b + z + c, ""},
      // An argument is checked whatever its name; the arguments keep their order.
      {{At("notes.txt"), "-r", root_, At("b.JPG")}, notes + a + b + z + c + b, ""},
      {{"-r", "--all-files", root_}, a + b + notes + z + c, ""},
      {{"-r", "--follow", root_}, a + b + outside + z + c, loopNote},
      // An argument that is a link to a folder is walked.
      {{"-r", At("link-out")}, outside, ""},
  };
  for (const Case& one : cases) {
    std::vector<std::string> args = {"check"};
    args.insert(args.end(), one.args.begin(), one.args.end());
    SCOPED_TRACE(::testing::PrintToString(args));
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, one.out);
    EXPECT_EQ(run.err, one.err);
  }
  // Without -r a folder is no file to check.
  const CliRun plain = RunCli({"check", root_});
  EXPECT_EQ(plain.status, kFile);
  EXPECT_EQ(plain.err, "veyla-cli: " + root_ + ": open: Is a directory\n");
}

TEST(CheckOutputForms, NullAndJsonAreExactForAnyName) {
  ScratchDir dir;
  // A quote, a backslash, a line break, a tab, an escape, UTF-8 and a byte that is no UTF-8.
  const std::string odd = (dir / "q\"\\\n\t\x1b\xC3\xA9\xFF.jpg").string();
  const std::string plain = (dir / "plain.jpg").string();
  const std::string trailerOnly = (dir / "odd.jpg").string();
  WriteFileBytes(odd, kPassword);
  WriteFileBytes(plain, kPictureStandIn);
  // An empty block whose flag is neither 0 nor 1.
  WriteFileBytes(trailerOnly, Concat({kPictureStandIn, HandTrailer(-7, 0)}));
  const std::string motion = (dir / "motion.jpg").string();
  WriteFileBytes(
      motion, Concat({MotionPhotoFile(MotionLayout::Samsung), HiddenBlock(Bytes("m"), "kvb", 0)}));
  // Large enough that its first and last bytes are read apart.
  const std::string largeMotion = (dir / "large.jpg").string();
  WriteFileBytes(largeMotion, MotionPhotoFile(MotionLayout::MicroVideo, 20000));
  const std::string base = dir.path().string();

  const CliRun null = RunCli({"check", "--null", odd, plain});
  EXPECT_EQ(null.status, 0);
  EXPECT_EQ(null.out, odd + std::string("\0message, password set\0", 23) + plain +
                          std::string("\0no message\0", 12));

  const CliRun json = RunCli({"check", "--json", odd, plain, trailerOnly, motion, largeMotion});
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.out,
            "{\"path\":\"" + base +
                "/q\\\"\\\\\\n\\t\\u001b\xC3\xA9\\udcff.jpg\",\"state\":\"message\","
                "\"password\":true,\"length\":8,\"motionPhoto\":false}\n"
                "{\"path\":\"" +
                plain +
                "\",\"state\":\"none\",\"password\":null,\"length\":null,\"motionPhoto\":false}\n"
                "{\"path\":\"" +
                trailerOnly +
                "\",\"state\":\"message\",\"password\":true,\"length\":0,\"motionPhoto\":false}\n"
                "{\"path\":\"" +
                motion +
                "\",\"state\":\"message\",\"password\":false,\"length\":8,\"motionPhoto\":true}\n"
                "{\"path\":\"" +
                largeMotion +
                "\",\"state\":\"none\",\"password\":null,\"length\":null,\"motionPhoto\":true}\n");
}

// A folder that cannot be read is said at its place and makes the status 2; the rest is
// still checked.
TEST_F(CheckTree, UnreadableFolderIsReportedAndCounted) {
  dir_.OpenToOtherUsers();
  fs::permissions(tree_, fs::perms(0755));
  const fs::path locked = tree_ / "locked";
  fs::create_directory(locked);
  WriteFileBytes(locked / "hidden.jpg", kPictureStandIn);
  fs::permissions(locked, fs::perms::none);
  const bool refused =
      RunAsOrdinaryUser([&] { return ::access(locked.c_str(), R_OK) != 0 ? 0 : 1; }) == 0;
  if (!refused) {
    fs::permissions(locked, fs::perms(0700));
    GTEST_SKIP() << "this user reads a folder whatever its permissions";
  }
  const CliRun run = RunCli({"check", "-r", root_}, AsOrdinaryUser());
  fs::permissions(locked, fs::perms(0700));
  EXPECT_EQ(run.status, kFile);
  EXPECT_EQ(run.out, At("a.jpeg") + ": no message\n" + At("b.JPG") + ": message, no password\n" +
                         At("sub/Z.Jpg") + ": message, password set\n" + At("sub/deep/c.jpg") +
                         ": no message\n");
  EXPECT_EQ(run.err,
            std::string("veyla-cli: ") + At("locked") + ": open folder: Permission denied\n");
}

// On a terminal, standard error counts the files done while the check runs (here while it
// waits for another program's lock) and takes the count away at the end.
TEST(CheckProgress, IsCountedOnATerminalAndTakenAway) {
  ScratchDir dir;
  WriteFileBytes(dir / "a.jpg", kPictureStandIn);
  WriteFileBytes(dir / "b.jpg", kNoPassword);
  auto writer = platform::File::OpenForAppending(dir / "a.jpg").value();
  ASSERT_TRUE(writer.Lock(platform::LockMode::Exclusive, {}).ok());
  const std::string root = dir.path().string();
  const TerminalChild cli = StartChildOnTerminal([&] {
    const int terminal = ::open("/dev/tty", O_RDWR);
    const int nowhere = ::open("/dev/null", O_WRONLY);
    if (terminal < 0 || nowhere < 0 || ::dup2(terminal, 2) < 0 || ::dup2(nowhere, 1) < 0) {
      return 121;
    }
    ::execl(CliPath(), CliPath(), "check", "-r", root.c_str(), static_cast<char*>(nullptr));
    return 122;
  });
  std::string shown = ReadTerminal(cli.master, "waiting until it is done");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  writer.Unlock();
  shown += ReadTerminal(cli.master, "");
  EXPECT_EQ(WaitForChild(cli.pid), 0) << shown;
  ::close(cli.master);
  const std::size_t count = shown.find("\rveyla-cli: files checked: 1");
  ASSERT_NE(count, std::string::npos) << shown;
  EXPECT_TRUE(shown.ends_with("\r\x1b[K")) << shown;
}

}  // namespace
}  // namespace veyla::testing
