// The POSIX side of the file operations: FIFOs, devices and symbolic links, permission bits,
// signals during an append, a file-size limit and append-only files.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <span>

#include "../file_openers.h"
#include "platform/file.h"
#include "platform/signal_hold.h"
#include "support/child_process.h"
#include "support/file_attributes.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::platform {
namespace {

using veyla::testing::Bytes;
using veyla::testing::GiveToOrdinaryUser;
using veyla::testing::ReadFileBytes;
using veyla::testing::RunAsOrdinaryUser;
using veyla::testing::RunInChild;
using veyla::testing::ScratchDir;
using veyla::testing::SetAppendOnly;
using veyla::testing::WriteFileBytes;

struct Refusal {
  const char* name;
  ErrorKind expected;
};

// Names that must be refused before anything is read, by every kind of open. Each is made
// in the scratch folder by MakeRefused.
constexpr std::array kRefusals = {
    Refusal{"dangling-link", ErrorKind::NotFound},
    Refusal{"fifo", ErrorKind::NotRegularFile},
    Refusal{"link-to-dev-zero", ErrorKind::NotRegularFile},
    Refusal{"link-to-folder", ErrorKind::NotRegularFile},
};

void MakeRefused(const ScratchDir& dir) {
  std::filesystem::create_symlink(dir / "nowhere", dir / "dangling-link");
  std::filesystem::create_directory(dir / "folder");  // for the link to it
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "link-to-dev-zero");
  std::filesystem::create_symlink(dir / "folder", dir / "link-to-folder");
}

TEST(FileOpen, RefusesFifosDevicesAndLinksToThemWithoutCreatingAnything) {
  ScratchDir dir;
  MakeRefused(dir);
  for (const Opener open : kEveryOpener) {
    for (const Refusal& r : kRefusals) {
      SCOPED_TRACE(r.name);
      auto file = open(dir / r.name);
      ASSERT_FALSE(file.ok());
      EXPECT_EQ(file.error().kind, r.expected);
      EXPECT_EQ(file.error().operation, "open");
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
}

TEST(FileOpen, RefusesDevices) {
  for (const char* device : {"/dev/null", "/dev/zero", "/dev/tty"}) {
    SCOPED_TRACE(device);
    auto file = File::OpenForAppending(device);
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error().kind, ErrorKind::NotRegularFile);
  }
}

TEST(FileOpen, FollowsALinkToARegularFile) {
  ScratchDir dir;
  WriteFileBytes(dir / "real", Bytes("abc"));
  std::filesystem::create_symlink(dir / "real", dir / "link");
  auto file = File::OpenForReading(dir / "link");
  ASSERT_TRUE(file.ok()) << file.error().Describe();
  EXPECT_EQ(file.value().Read(10).value(), Bytes("abc"));
}

TEST(FileOpen, IsRefusedToAUserWithoutAccess) {
  ScratchDir dir;
  dir.OpenToOtherUsers();
  const auto path = dir / "private";
  WriteFileBytes(path, Bytes("secret"));
  std::filesystem::permissions(path, std::filesystem::perms::none);
  const int code = RunAsOrdinaryUser([&] {
    auto reading = File::OpenForReading(path);
    auto appending = File::OpenForAppending(path);
    if (reading.ok() || appending.ok()) return 1;
    if (reading.error().kind != ErrorKind::PermissionDenied) return 2;
    if (appending.error().kind != ErrorKind::PermissionDenied) return 3;
    return 0;
  });
  EXPECT_EQ(code, 0);
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  EXPECT_EQ(ReadFileBytes(path), Bytes("secret"));
}

// No descriptor is negative: "no file" is never standard input's 0.
TEST(FileClosed, NoFileIsNoDescriptor) {
  EXPECT_LT(File().Handle(), 0);
}

// Appending needs write access only: a file its user may write but not read takes a block.
TEST(FileAppend, AFileThatMayOnlyBeWrittenIsAppendedTo) {
  ScratchDir dir;
  dir.OpenToOtherUsers();
  const auto path = dir / "drop-box";
  WriteFileBytes(path, Bytes("head"));
  GiveToOrdinaryUser(path);
  std::filesystem::permissions(path, std::filesystem::perms::owner_write);
  const int code = RunAsOrdinaryUser([&] {
    auto file = File::OpenForAppending(path);
    if (!file) return 1;
    if (file.value().Size().value_or(0) != 4) return 2;
    if (!file.value().WriteAtEnd(Bytes("block"))) return 3;
    // Opened for writing alone: nothing can be read through it.
    std::array<std::uint8_t, 1> buffer{};
    if (file.value().ReadAt(0, buffer)) return 4;
    return 0;
  });
  EXPECT_EQ(code, 0);
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  EXPECT_EQ(ReadFileBytes(path), Bytes("headblock"));
}

// A signal that asks the process to end while a block is appended under a hold stops the
// append: the file is as it was, and the process ends by the signal once the hold ends.
TEST(FileAppend, AHeldSignalStopsTheAppendAndLeavesTheFileUnchanged) {
  ScratchDir dir;
  const auto path = dir / "f";
  WriteFileBytes(path, Bytes("before"));
  const ByteString block(std::size_t{6} << 20, 0x5A);
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const int code = RunInChild([&] {
    auto file = File::OpenForAppending(path);
    if (!file) return 1;
    const SignalHold hold;
    ::raise(SIGTERM);
    auto appended = AppendOrCutBack(file.value(), block);
    if (appended.ok() || appended.error().kind != ErrorKind::Interrupted) return 2;
    if (::write(pipeEnds[1], "i", 1) != 1) return 3;
    return 0;
  });
  ::close(pipeEnds[1]);
  char seen = 0;
  EXPECT_EQ(::read(pipeEnds[0], &seen, 1), 1) << "the append did not report the interruption";
  ::close(pipeEnds[0]);
  EXPECT_EQ(code, 128 + SIGTERM);
  EXPECT_EQ(ReadFileBytes(path), Bytes("before"));
}

// In a child process whose files may grow to `allowance` bytes beyond `before`: appends 100
// bytes to `path`, which holds `before`, and exits with 0 when the append fails with
// ErrorKind::FileTooLarge at the write and `check` accepts the error, with a code naming the
// step that went wrong otherwise.
int AppendBeyondSizeLimit(const std::filesystem::path& path, const ByteString& before,
                          rlim_t allowance, bool (*check)(const Error&, rlim_t)) {
  const ByteString block(100, 0xAB);
  return RunInChild([&] {
    IgnoreFileSizeSignal();
    const rlimit limit{before.size() + allowance, before.size() + allowance};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
    auto file = File::OpenForAppending(path);
    if (!file) return 91;
    auto appended = AppendOrCutBack(file.value(), block);
    if (appended.ok()) return 92;
    if (appended.error().kind != ErrorKind::FileTooLarge) return 93;
    if (appended.error().operation != "write") return 94;
    return check(appended.error(), allowance) ? 0 : 95;
  });
}

// A process file-size limit stops the append either at once or part-way through; both must
// leave the file as it was and say that the file grew too large.
TEST(FileAppend, FileSizeLimitLeavesTheFileUnchanged) {
  ScratchDir dir;
  const auto path = dir / "f";
  const ByteString before = Bytes("original content");
  for (const rlim_t allowance : {rlim_t{0}, rlim_t{37}}) {
    SCOPED_TRACE(allowance);
    WriteFileBytes(path, before);
    const auto undone = [](const Error& error, rlim_t) { return error.undoErrno == 0; };
    EXPECT_EQ(AppendBeyondSizeLimit(path, before, allowance, undone), 0);
    EXPECT_EQ(ReadFileBytes(path), before);
  }
}

// An append-only file lets the append write but not cut back: a write stopped part-way by the
// file-size limit must then say that the partial block stayed, never that nothing changed.
TEST(FileAppend, ACutBackThatFailsIsReported) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may mark a file append-only";
  ScratchDir dir;
  const auto path = dir / "f";
  const ByteString before = Bytes("original content");
  WriteFileBytes(path, before);
  if (!SetAppendOnly(path, true)) GTEST_SKIP() << "the file system has no append-only files";
  constexpr rlim_t kAllowance = 37;
  const auto leftOver = [](const Error& error, rlim_t allowance) {
    return error.undoErrno == EPERM && error.undoLeft == allowance;
  };
  const int code = AppendBeyondSizeLimit(path, before, kAllowance, leftOver);
  ASSERT_TRUE(SetAppendOnly(path, false));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadFileBytes(path).size(), before.size() + kAllowance);
}

}  // namespace
}  // namespace veyla::platform
