#include "platform/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <limits>
#include <span>
#include <string>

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

using Opener = Result<File> (*)(const std::filesystem::path&);

struct Refusal {
  const char* name;
  ErrorKind expected;
};

// Names that must be refused before anything is read, by both kinds of open. Each is made
// in the scratch folder by MakeRefused.
constexpr std::array kRefusals = {
    Refusal{"missing", ErrorKind::NotFound},
    Refusal{"dangling-link", ErrorKind::NotFound},
    Refusal{"folder", ErrorKind::NotRegularFile},
    Refusal{"fifo", ErrorKind::NotRegularFile},
    Refusal{"link-to-dev-zero", ErrorKind::NotRegularFile},
    Refusal{"link-to-folder", ErrorKind::NotRegularFile},
};

void MakeRefused(const ScratchDir& dir) {
  std::filesystem::create_symlink(dir / "nowhere", dir / "dangling-link");
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "link-to-dev-zero");
  std::filesystem::create_symlink(dir / "folder", dir / "link-to-folder");
}

// OpenListedForReading as an Opener: the file alone.
Result<File> OpenListed(const std::filesystem::path& path) {
  auto listed = File::OpenListedForReading(path, LockMode::Shared, {});
  if (!listed) return listed.error();
  return std::move(listed.value().file);
}

TEST(FileOpen, RefusesWhatIsNoExistingRegularFileWithoutCreatingIt) {
  ScratchDir dir;
  MakeRefused(dir);
  for (const Opener open : {&File::OpenForReading, &File::OpenForAppending, &OpenListed}) {
    for (const Refusal& r : kRefusals) {
      SCOPED_TRACE(r.name);
      auto file = open(dir / r.name);
      ASSERT_FALSE(file.ok());
      EXPECT_EQ(file.error().kind, r.expected);
      EXPECT_EQ(file.error().operation, "open");
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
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

// By its path, or by its name in its open folder.
TEST(FileOpen, AListedFileComesLockedWithItsSize) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "folder");
  WriteFileBytes(dir / "folder" / "listed", Bytes("abcdef"));
  const Folder folder = Folder::Open(dir / "folder").value();
  for (const bool byName : {false, true}) {
    SCOPED_TRACE(byName);
    auto listed = byName
                      ? File::OpenListedForReading(folder, "listed", LockMode::Shared, {})
                      : File::OpenListedForReading(dir / "folder" / "listed", LockMode::Shared, {});
    ASSERT_TRUE(listed.ok()) << listed.error().Describe();
    EXPECT_EQ(listed.value().size, 6u);
    std::array<std::uint8_t, 3> end{};
    EXPECT_EQ(listed.value().file.ReadAt(3, end).value(), 3u);
    EXPECT_EQ(ByteString(end.begin(), end.end()), Bytes("def"));
    auto writer = File::OpenForAppending(dir / "folder" / "listed").value();
    const auto taken = writer.Lock(LockMode::Exclusive, {std::chrono::milliseconds(0), {}});
    ASSERT_FALSE(taken.ok());
    EXPECT_EQ(taken.error().kind, ErrorKind::Busy);
  }
  const auto notAFolder = Folder::Open(dir / "folder" / "listed");
  ASSERT_FALSE(notAFolder.ok());
  EXPECT_EQ(notAFolder.error().sysErrno, ENOTDIR);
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

TEST(FilePosition, SeeksFromTheEndAndNeverBeforeTheStart) {
  ScratchDir dir;
  WriteFileBytes(dir / "f", Bytes("abcdef"));
  auto file = File::OpenForReading(dir / "f").value();
  ASSERT_TRUE(file.SeekFromEnd(2).ok());
  EXPECT_EQ(file.Read(10).value(), Bytes("ef"));
  ASSERT_TRUE(file.SeekFromEnd(3).ok());
  for (const std::uint64_t beyond : {std::uint64_t{7}, std::numeric_limits<std::uint64_t>::max()}) {
    auto moved = file.SeekFromEnd(beyond);
    ASSERT_FALSE(moved.ok());
    EXPECT_EQ(moved.error().kind, ErrorKind::Io);
  }
  // The failed moves left the position 3 bytes before the end.
  EXPECT_EQ(file.Read(1).value(), Bytes("d"));
  ASSERT_TRUE(file.SeekFromEnd(6).ok());
  EXPECT_EQ(file.Read(std::numeric_limits<std::size_t>::max()).value(), Bytes("abcdef"));
  EXPECT_TRUE(file.Read(1).value().empty());
}

TEST(FileRead, ReadIntoFillsTheBufferAndGivesZeroAtTheEnd) {
  ScratchDir dir;
  WriteFileBytes(dir / "f", Bytes("0123456789"));
  auto file = File::OpenForReading(dir / "f").value();
  std::array<std::uint8_t, 4> buffer{};
  std::string seen;
  for (std::size_t n; (n = file.ReadInto(buffer).value()) > 0;) {
    seen.append(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
  }
  EXPECT_EQ(seen, "0123456789");
}

TEST(FileRead, ReadWholeFileKeepsZeroBytesAndRefusesAFolder) {
  ScratchDir dir;
  const ByteString content = {0, 'a', 0, 0xff, 0};
  WriteFileBytes(dir / "f", content);
  WriteFileBytes(dir / "empty", {});
  EXPECT_EQ(ReadWholeFile(dir / "f").value(), content);
  EXPECT_TRUE(ReadWholeFile(dir / "empty").value().empty());
  EXPECT_EQ(ReadWholeFile(dir.path()).error().kind, ErrorKind::NotRegularFile);
}

// A file beyond the caller's limit is refused by its size: the 64 GiB sparse file would take
// minutes and more memory than the machine has to read.
TEST(FileRead, ReadWholeFileRefusesMoreThanItsLimitBeforeReading) {
  ScratchDir dir;
  WriteFileBytes(dir / "ten", Bytes("0123456789"));
  EXPECT_EQ(ReadWholeFile(dir / "ten", 10).value(), Bytes("0123456789"));
  const auto refused = ReadWholeFile(dir / "ten", 9);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ErrorKind::FileTooLarge);

  const auto huge = dir / "huge";
  WriteFileBytes(huge, {});
  std::filesystem::resize_file(huge, std::uintmax_t{64} << 30);
  const auto hugeRefused = ReadWholeFile(huge, std::size_t{1} << 20);
  ASSERT_FALSE(hugeRefused);
  EXPECT_EQ(hugeRefused.error().kind, ErrorKind::FileTooLarge);
}

TEST(FileRead, ReadAtReadsWhereAskedAndLeavesThePosition) {
  ScratchDir dir;
  WriteFileBytes(dir / "f", Bytes("0123456789"));
  auto file = File::OpenForReading(dir / "f").value();
  ASSERT_TRUE(file.SeekFromEnd(2).ok());
  std::array<std::uint8_t, 4> buffer{};
  struct Case {
    std::uint64_t offset;
    std::string expected;
  };
  for (const Case& c : {Case{0, "0123"}, Case{7, "789"}, Case{10, ""}, Case{1u << 20, ""}}) {
    SCOPED_TRACE(c.offset);
    const std::size_t n = file.ReadAt(c.offset, buffer).value();
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n)),
              c.expected);
  }
  EXPECT_EQ(file.Read(10).value(), Bytes("89"));
}

TEST(FileClosed, EveryOperationReportsAClosedFile) {
  File file;
  EXPECT_FALSE(file.IsOpen());
  // No descriptor is negative: "no file" is never standard input's 0.
  EXPECT_EQ(file.Handle(), kNoFile);
  EXPECT_LT(file.Handle(), 0);
  const std::array<std::uint8_t, 1> byte = {'x'};
  const std::array<std::span<const std::uint8_t>, 1> runs = {std::span(byte)};
  std::array<std::uint8_t, 4> buffer{};
  const std::array<Error, 11> errors = {file.Size().error(),
                                        file.Lock(LockMode::Shared, {}).error(),
                                        file.SeekFromEnd(0).error(),
                                        file.Read(4).error(),
                                        file.ReadInto(buffer).error(),
                                        file.ReadAt(0, buffer).error(),
                                        file.AppendRuns(runs).error(),
                                        file.CutTo(0).error(),
                                        file.Sync().error(),
                                        file.ReadNote("n").error(),
                                        file.CreateNote("n", byte).error()};
  for (const Error& e : errors) {
    EXPECT_EQ(e.kind, ErrorKind::Io);
    EXPECT_EQ(e.operation, "closed file");
  }
  EXPECT_EQ(file.RemoveNote("n").error().operation, "closed file");
  file.Unlock();
  file.Close();

  ScratchDir dir;
  WriteFileBytes(dir / "f", Bytes("x"));
  File opened = File::OpenForReading(dir / "f").value();
  File moved = std::move(opened);
  EXPECT_FALSE(opened.IsOpen());        // NOLINT(bugprone-use-after-move): moved-from is specified
  EXPECT_EQ(opened.Handle(), kNoFile);  // NOLINT(bugprone-use-after-move)
  EXPECT_TRUE(moved.IsOpen());
  EXPECT_EQ(moved.Size().value(), 1u);
  moved.Close();
  EXPECT_EQ(moved.Handle(), kNoFile);
}

TEST(FileAppend, AppendsRunsInOrderAtTheEndWhateverThePosition) {
  ScratchDir dir;
  const auto path = dir / "f";
  WriteFileBytes(path, Bytes("head"));
  auto file = File::OpenForAppending(path).value();
  ASSERT_TRUE(file.SeekFromEnd(4).ok());
  const ByteString first = Bytes("one"), empty, second = Bytes("two");
  const std::array<std::span<const std::uint8_t>, 3> runs = {std::span(first), std::span(empty),
                                                             std::span(second)};
  ASSERT_TRUE(file.AppendRuns(runs).ok());
  EXPECT_EQ(ReadFileBytes(path), Bytes("headonetwo"));
}

// Runs larger than one write are split and joined again without losing or repeating a byte.
TEST(FileAppend, LargeRunsArriveWhole) {
  ScratchDir dir;
  const auto path = dir / "f";
  WriteFileBytes(path, Bytes("head"));
  ByteString large((std::size_t{9} << 20) + 3);
  for (std::size_t i = 0; i < large.size(); ++i)
    large[i] = static_cast<std::uint8_t>(i * 31 + i / 4096);
  const ByteString small = Bytes("tail");
  const std::array<std::span<const std::uint8_t>, 3> runs = {std::span(small), std::span(large),
                                                             std::span(small)};
  auto file = File::OpenForAppending(path).value();
  ASSERT_TRUE(file.AppendRuns(runs).ok());
  ByteString expected = Bytes("headtail");
  expected.insert(expected.end(), large.begin(), large.end());
  expected.insert(expected.end(), small.begin(), small.end());
  EXPECT_EQ(ReadFileBytes(path), expected);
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
    const ByteString block = Bytes("block");
    const std::array<std::span<const std::uint8_t>, 1> runs = {std::span(block)};
    if (!file.value().AppendRuns(runs)) return 3;
    // Opened for writing alone: nothing can be read through it.
    std::array<std::uint8_t, 1> buffer{};
    if (file.value().ReadAt(0, buffer)) return 4;
    return 0;
  });
  EXPECT_EQ(code, 0);
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  EXPECT_EQ(ReadFileBytes(path), Bytes("headblock"));
}

TEST(FileAppend, CutToShortensButNeverLengthens) {
  ScratchDir dir;
  const auto path = dir / "f";
  WriteFileBytes(path, Bytes("abcdef"));
  auto file = File::OpenForAppending(path).value();
  auto beyond = file.CutTo(7);
  ASSERT_FALSE(beyond.ok());
  EXPECT_EQ(beyond.error().sysErrno, EINVAL);
  EXPECT_EQ(ReadFileBytes(path), Bytes("abcdef"));
  ASSERT_TRUE(file.CutTo(2).ok());
  EXPECT_EQ(ReadFileBytes(path), Bytes("ab"));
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
    const std::array<std::span<const std::uint8_t>, 1> runs = {std::span(block)};
    const SignalHold hold;
    ::raise(SIGTERM);
    auto appended = file.value().AppendRuns(runs);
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

// A process file-size limit stops the append either at once or part-way through; both must
// leave the file as it was and say that the file grew too large.
TEST(FileAppend, FileSizeLimitLeavesTheFileUnchanged) {
  ScratchDir dir;
  const auto path = dir / "f";
  const ByteString before = Bytes("original content");
  const ByteString block(100, 0xAB);
  for (const rlim_t allowance : {rlim_t{0}, rlim_t{37}}) {
    SCOPED_TRACE(allowance);
    WriteFileBytes(path, before);
    const int code = RunInChild([&] {
      IgnoreFileSizeSignal();
      const rlimit limit{before.size() + allowance, before.size() + allowance};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
      auto file = File::OpenForAppending(path);
      if (!file) return 91;
      const std::array<std::span<const std::uint8_t>, 1> runs = {std::span(block)};
      auto appended = file.value().AppendRuns(runs);
      if (appended.ok()) return 92;
      if (appended.error().kind != ErrorKind::FileTooLarge) return 93;
      if (appended.error().operation != "write") return 94;
      return 0;
    });
    EXPECT_EQ(code, 0);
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
  const ByteString block(100, 0xAB);
  const int code = RunInChild([&] {
    IgnoreFileSizeSignal();
    const rlimit limit{before.size() + kAllowance, before.size() + kAllowance};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
    auto file = File::OpenForAppending(path);
    if (!file) return 91;
    const std::array<std::span<const std::uint8_t>, 1> runs = {std::span(block)};
    auto appended = file.value().AppendRuns(runs);
    if (appended.ok()) return 92;
    if (appended.error().kind != ErrorKind::FileTooLarge) return 93;
    if (appended.error().undoErrno != EPERM) return 94;
    if (appended.error().undoLeft != kAllowance) return 95;
    return 0;
  });
  ASSERT_TRUE(SetAppendOnly(path, false));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadFileBytes(path).size(), before.size() + kAllowance);
}

}  // namespace
}  // namespace veyla::platform
