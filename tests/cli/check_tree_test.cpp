// check over folders: which files a walk takes, in what order, what links and loops do, the
// NUL and JSON forms, folders that cannot be read, and walks under tight limits.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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
#include "support/sanitizers.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kUsage = 1, kFile = 2;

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
  // A JPEG followed by bytes that are no block; and the same bytes alone, no JPEG.
  const std::string stray = (dir / "stray.jpg").string();
  WriteFileBytes(stray, Concat({kPictureStandIn, Bytes("partial block")}));
  const std::string other = (dir / "other.jpg").string();
  WriteFileBytes(other, Bytes("partial block"));
  // Padding behind the end marker, as some cameras write it, is still the picture's end.
  const std::string padded = (dir / "padded.jpg").string();
  WriteFileBytes(padded, Concat({kPictureStandIn, ByteString(100, 0), ByteString(3, 0xFF)}));
  const std::string base = dir.path().string();

  const CliRun null = RunCli({"check", "--null", odd, plain, stray, other, padded});
  EXPECT_EQ(null.status, 0);
  const std::string strayWords =
      "no message, but the file does not end as its picture does (a hide cut short where no "
      "record could be kept leaves such an end; so do other programs' data and a cut picture)";
  EXPECT_EQ(null.out, odd + std::string("\0message, password set\0", 23) + plain +
                          std::string("\0no message\0", 12) + stray + '\0' + strayWords + '\0' +
                          other + std::string("\0no message\0", 12) + padded +
                          std::string("\0no message\0", 12));

  const CliRun json =
      RunCli({"check", "--json", odd, plain, trailerOnly, motion, largeMotion, stray});
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.out,
            "{\"version\":1,\"path\":\"" + base +
                "/q\\\"\\\\\\n\\t\\u001b\xC3\xA9\\udcff.jpg\",\"state\":\"message\","
                "\"password\":true,\"length\":8,\"motionPhoto\":false,\"strayEnd\":false}\n"
                "{\"version\":1,\"path\":\"" +
                plain +
                "\",\"state\":\"none\",\"password\":null,\"length\":null,\"motionPhoto\":false,"
                "\"strayEnd\":false}\n"
                "{\"version\":1,\"path\":\"" +
                trailerOnly +
                "\",\"state\":\"message\",\"password\":true,\"length\":0,\"motionPhoto\":false,"
                "\"strayEnd\":false}\n"
                "{\"version\":1,\"path\":\"" +
                motion +
                "\",\"state\":\"message\",\"password\":false,\"length\":8,\"motionPhoto\":true,"
                "\"strayEnd\":false}\n"
                "{\"version\":1,\"path\":\"" +
                largeMotion +
                "\",\"state\":\"none\",\"password\":null,\"length\":null,\"motionPhoto\":true,"
                "\"strayEnd\":false}\n"
                "{\"version\":1,\"path\":\"" +
                stray +
                "\",\"state\":\"none\",\"password\":null,\"length\":null,\"motionPhoto\":false,"
                "\"strayEnd\":true}\n");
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
// waits for another program's lock) and takes the count away at the end; a terminal that
// cannot go back to the start of a line (TERM=dumb) gets no count at all.
TEST(CheckProgress, IsCountedOnATerminalAndTakenAway) {
  for (const bool dumb : {false, true}) {
    SCOPED_TRACE(dumb ? "TERM=dumb" : "TERM=xterm");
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
      ::setenv("TERM", dumb ? "dumb" : "xterm", 1);
      ::execl(CliPath(), CliPath(), "check", "-r", root.c_str(), static_cast<char*>(nullptr));
      return 122;
    });
    std::string shown = ReadTerminal(cli.master, "waiting up to 5 seconds");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    writer.Unlock();
    shown += ReadTerminal(cli.master, "");
    EXPECT_EQ(WaitForChild(cli.pid), 0) << shown;
    ::close(cli.master);
    if (dumb) {
      EXPECT_EQ(shown.find("files checked"), std::string::npos) << shown;
      EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
      continue;
    }
    const std::size_t count = shown.find("\rveyla-cli: files checked: 1");
    ASSERT_NE(count, std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with("\r\x1b[K")) << shown;
  }
}

// With --follow, links that each lead twice to the next level would make 2^depth walks of the
// deepest folder: each folder is walked once, and a second way into it is said and passed by.
TEST(CheckFollow, WalksEachFolderOnceHoweverManyLinksLeadToIt) {
  ScratchDir dir;
  // top/{a,b} -> level1, level1/{a,b} -> level2, level2/{a,b} -> level3; a picture in each.
  constexpr int kLevels = 4;
  for (int level = 0; level < kLevels; ++level) {
    const fs::path folder = dir / ("level" + std::to_string(level));
    fs::create_directory(folder);
    WriteFileBytes(folder / "p.jpg", kNoPassword);
    if (level + 1 == kLevels) break;
    const fs::path next = "../level" + std::to_string(level + 1);
    fs::create_directory_symlink(next, folder / "a");
    fs::create_directory_symlink(next, folder / "b");
  }
  // The path each level is first reached by: level0, level0/a, level0/a/a, ...
  std::vector<std::string> reached = {(dir / "level0").string()};
  for (int level = 1; level < kLevels; ++level) reached.push_back(reached.back() + "/a");
  // Depth first, "a" before "b" before "p.jpg": the b of each level is met once its a has been
  // walked.
  std::string out;
  std::string err;
  for (int level = kLevels - 1; level >= 0; --level) {
    out += reached[static_cast<std::size_t>(level)] + "/p.jpg: message, no password\n";
    if (level > 0) {
      err += "veyla-cli: " + reached[static_cast<std::size_t>(level - 1)] +
             "/b: a link leads to a folder already checked; passed by\n";
    }
  }
  const std::string top = reached.front();
  const CliRun run = RunCli({"check", "-r", "--follow", top});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, out);
  EXPECT_EQ(run.err, err);
}

// The walk keeps its place in folders on a stack of its own: a tree 2,000 folders deep is
// walked under a 512 KiB stack.
TEST(CheckLimits, ADeepTreeIsWalkedUnderASmallStack) {
  ScratchDir dir;
  // Made a level at a time from the one above, as the whole path is near the longest the
  // system takes.
  fs::path deepest = dir / "deep";
  fs::create_directory(deepest);
  int level = ::open(deepest.c_str(), O_RDONLY | O_DIRECTORY);
  for (int i = 0; i < 2000 && level >= 0; ++i) {
    const int next = ::mkdirat(level, "d", 0700) == 0 ? ::openat(level, "d", O_RDONLY) : -1;
    ::close(level);
    level = next;
    deepest /= "d";
  }
  ASSERT_GE(level, 0);
  const int picture = ::openat(level, "x.jpg", O_WRONLY | O_CREAT, 0600);
  ::close(level);
  ASSERT_GE(picture, 0);
  ASSERT_EQ(::write(picture, kNoPassword.data(), kNoPassword.size()),
            static_cast<ssize_t>(kNoPassword.size()));
  ::close(picture);
  const fs::path out = dir / "out.txt";
  const std::string root = (dir / "deep").string();
  const int status = RunInChild([&] {
    const rlimit stack{512 << 10, 512 << 10};
    const int output = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (output < 0 || ::dup2(output, 1) < 0 || ::setrlimit(RLIMIT_STACK, &stack) != 0) return 121;
    ::execl(CliPath(), CliPath(), "check", "-r", root.c_str(), static_cast<char*>(nullptr));
    return 122;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFileBytes(out), Bytes((deepest / "x.jpg").string() + ": message, no password\n"));
}

// Short of memory, or of room for its threads, check goes on with the threads it could start
// (on its own thread when none) or says "not enough memory"; it never aborts.
TEST(CheckLimits, LittleMemoryIsDoneWithoutOrSaid) {
  if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer needs more than these limits";
  ScratchDir dir;
  std::string all;
  for (int f = 0; f < 10; ++f) {
    const fs::path folder = dir / std::to_string(100 + f);  // names that sort as numbers
    fs::create_directory(folder);
    for (int p = 0; p < 20; ++p) {
      const fs::path picture = folder / (std::to_string(100 + p) + ".jpg");
      WriteFileBytes(picture, p % 2 == 0 ? kPictureStandIn : kNoPassword);
      all += picture.string() + (p % 2 == 0 ? ": no message\n" : ": message, no password\n");
    }
  }
  const std::string one = (dir / "100" / "101.jpg").string();
  int done = 0;
  for (long mib = 16; mib <= 36; mib += 4) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check", one}, {"check", "-r", dir.path().string()}}) {
      SCOPED_TRACE(::testing::PrintToString(args) + " in " + std::to_string(mib) + " MiB");
      const CliRun run = RunCli(args, WithAddressSpaceLimit(mib << 20));
      if (run.status == 0) {
        ++done;
        EXPECT_EQ(run.out, args.size() == 2 ? one + ": message, no password\n" : all);
      } else {
        EXPECT_EQ(run.status, kUsage);
        EXPECT_EQ(run.err, "veyla-cli: not enough memory\n");
      }
    }
  }
  EXPECT_GT(done, 0);
}

}  // namespace
}  // namespace veyla::testing
