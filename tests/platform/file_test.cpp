/*
 * Tests for File: opening, locking, positioning, reading, its closed state and appending. Each
 * test makes a fresh ScratchDir, writes known bytes into it, opens them through File or one of the
 * openers in file_openers.h, and checks the Result: the value on success, or the error's kind,
 * operation and errno on failure. The refusal test runs every entry of kEveryOpener, so the path
 * opener, the append opener and the listed opener must agree on what they refuse and how they
 * report it.
 */
#include "platform/file.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <limits>
#include <span>
#include <string>
#include <system_error>
#include <utility>

#include "file_openers.h"
#include "platform/folder.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::platform {
namespace {

using veyla::testing::Bytes;
using veyla::testing::ReadFileBytes;
using veyla::testing::ScratchDir;
using veyla::testing::WriteFileBytes;

// Each system refuses its own kinds of non-file too (devices, FIFOs, pipes): see its tests.
TEST(FileOpen, RefusesAMissingFileAndAFolderWithoutCreatingAnything) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "folder");
  // Each case runs against all three openers, and each must give the same kind and the operation
  // "open".
  for (const Opener open : kEveryOpener) {
    for (const auto& [name, expected] :
         {std::pair{"missing", ErrorKind::NotFound}, std::pair{"folder", ErrorKind::NotRegularFile},
          std::pair{"", ErrorKind::NotRegularFile}}) {
      SCOPED_TRACE(name);
      // With the empty name the path is the scratch folder itself, so it is refused as a folder,
      // not as missing.
      auto file = open(dir / name);
      ASSERT_FALSE(file.ok());
      EXPECT_EQ(file.error().kind, expected);
      EXPECT_EQ(file.error().operation, "open");
    }
  }
  // None of the openers may have created the missing file.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// By its path, or by its name in its open folder.
TEST(FileOpen, AListedFileComesLockedWithItsSize) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "folder");
  WriteFileBytes(dir / "folder" / "listed", Bytes("abcdef"));
  const Folder folder = Folder::Open(dir / "folder").value();
  for (const bool byName : {false, true}) {
    SCOPED_TRACE(byName);
    // A null folder makes OpenListedForReading take the path itself; otherwise the name is looked
    // up in the open folder.
    auto listed =
        byName ? File::OpenListedForReading(&folder, "listed", false, LockMode::Shared, {})
               : File::OpenListedForReading(nullptr, dir / "folder" / "listed", false,
                                            LockMode::Shared, {});
    ASSERT_TRUE(listed.ok()) << listed.error().Describe();
    EXPECT_EQ(listed.value().size, 6u);
    std::array<std::uint8_t, 3> end{};
    // Offset 3 with a 3-byte buffer reads the last three of the six bytes, "def".
    EXPECT_EQ(listed.value().file.ReadAt(3, end).value(), 3u);
    EXPECT_EQ(ByteString(end.begin(), end.end()), Bytes("def"));
    auto writer = File::OpenForAppending(dir / "folder" / "listed").value();
    // A zero wait makes the attempt fail at once rather than block on the reader's shared lock.
    // Both handles go out of scope at the end of each pass, so the next pass starts with the file
    // unlocked.
    const auto taken = writer.Lock(LockMode::Exclusive, {std::chrono::milliseconds(0), {}});
    ASSERT_FALSE(taken.ok());
    EXPECT_EQ(taken.error().kind, ErrorKind::InUse);  // kept out by the reader
  }
  // Opening a regular file as a Folder fails with ENOTDIR.
  const auto notAFolder = Folder::Open(dir / "folder" / "listed");
  ASSERT_FALSE(notAFolder.ok());
  EXPECT_EQ(notAFolder.error().sysErrno, ENOTDIR);
}

// A walk that does not follow links may find a file it listed swapped for a link to a file
// elsewhere: the link is refused before the file behind it is locked or read, unless the walk
// follows links. The file behind it is locked by a writer, so a lock taken on it would be
// waited for.
TEST(FileOpen, AListedNameThatIsNowALinkIsNotFollowedUnlessAsked) {
  ScratchDir dir;
  WriteFileBytes(dir / "outside", Bytes("elsewhere"));
  std::filesystem::create_directory(dir / "tree");
  std::error_code made;
  // The error_code overload reports a failed link in `made` instead of throwing.
  std::filesystem::create_symlink(dir / "outside", dir / "tree" / "listed", made);
  // Wine says it made the link and makes none; Windows makes one only with a privilege.
  if (made || !std::filesystem::exists(dir / "tree" / "listed")) {
    GTEST_SKIP() << "no symbolic link can be made here";
  }
  auto writer = File::OpenForAppending(dir / "outside").value();
  // The writer's exclusive lock on the target means any shared lock on it would have to wait.
  ASSERT_TRUE(writer.Lock(LockMode::Exclusive, {}).ok());
  const Folder tree = Folder::Open(dir / "tree").value();
  for (const bool byName : {false, true}) {
    for (const bool followLink : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "by name " << byName << ", follow " << followLink);
      int waits = 0;
      // The callback counts each time the open has to wait for a lock holder.
      const LockWait wait{std::chrono::milliseconds(0), [&waits](LockHolder) { ++waits; }};
      auto listed = byName ? File::OpenListedForReading(&tree, "listed", followLink,
                                                        LockMode::Shared, wait)
                           : File::OpenListedForReading(nullptr, dir / "tree" / "listed",
                                                        followLink, LockMode::Shared, wait);
      ASSERT_FALSE(listed.ok());
      // When following, the open reaches the locked target and gives up after one wait. When not
      // following, the link is refused at the open, before any lock is tried, so `waits` stays 0.
      EXPECT_EQ(listed.error().kind, followLink ? ErrorKind::Busy : ErrorKind::NotRegularFile);
      EXPECT_EQ(listed.error().operation, followLink ? "lock" : "open");
      EXPECT_EQ(waits, followLink ? 1 : 0);
    }
  }
}

TEST(FilePosition, SeeksFromTheEndAndNeverBeforeTheStart) {
  ScratchDir dir;
  WriteFileBytes(dir / "f", Bytes("abcdef"));
  auto file = File::OpenForReading(dir / "f").value();
  // Two from the end of six bytes is offset 4, so a 10-byte read returns only "ef".
  ASSERT_TRUE(file.SeekFromEnd(2).ok());
  EXPECT_EQ(file.Read(10).value(), Bytes("ef"));
  ASSERT_TRUE(file.SeekFromEnd(3).ok());
  // 7 is one past the start; the largest value also checks that the offset does not wrap around.
  for (const std::uint64_t beyond : {std::uint64_t{7}, std::numeric_limits<std::uint64_t>::max()}) {
    auto moved = file.SeekFromEnd(beyond);
    ASSERT_FALSE(moved.ok());
    EXPECT_EQ(moved.error().kind, ErrorKind::Io);
  }
  // The failed moves left the position 3 bytes before the end.
  EXPECT_EQ(file.Read(1).value(), Bytes("d"));
  // Six from the end of six bytes is the start.
  ASSERT_TRUE(file.SeekFromEnd(6).ok());
  // A huge read size still returns only the six bytes the file holds.
  EXPECT_EQ(file.Read(std::numeric_limits<std::size_t>::max()).value(), Bytes("abcdef"));
  EXPECT_TRUE(file.Read(1).value().empty());
}

TEST(FileRead, ReadIntoFillsTheBufferAndGivesZeroAtTheEnd) {
  ScratchDir dir;
  WriteFileBytes(dir / "f", Bytes("0123456789"));
  auto file = File::OpenForReading(dir / "f").value();
  std::array<std::uint8_t, 4> buffer{};
  std::string seen;
  // Ten bytes through a 4-byte buffer come as 4, 4 and 2, then a 0 ends the loop.
  for (std::size_t n; (n = file.ReadInto(buffer).value()) > 0;) {
    // Only the first n bytes are taken. After the last read, positions 2 and 3 of the buffer still
    // hold "67".
    seen.append(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
  }
  EXPECT_EQ(seen, "0123456789");
}

TEST(FileRead, ReadAtReadsWhereAskedAndLeavesThePosition) {
  ScratchDir dir;
  WriteFileBytes(dir / "f", Bytes("0123456789"));
  auto file = File::OpenForReading(dir / "f").value();
  // This leaves the position at offset 8, which every ReadAt below must keep.
  ASSERT_TRUE(file.SeekFromEnd(2).ok());
  std::array<std::uint8_t, 4> buffer{};
  struct Case {
    std::uint64_t offset;
    std::string expected;
  };
  // Offset 7 gives a short read of 3 bytes. Offset 10, the size, gives 0, and so does one far past
  // the end, without an error.
  for (const Case& c : {Case{0, "0123"}, Case{7, "789"}, Case{10, ""}, Case{1u << 20, ""}}) {
    SCOPED_TRACE(c.offset);
    const std::size_t n = file.ReadAt(c.offset, buffer).value();
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n)),
              c.expected);
  }
  // The position is still 8, so "89" follows.
  EXPECT_EQ(file.Read(10).value(), Bytes("89"));
}

TEST(FileClosed, EveryOperationReportsAClosedFile) {
  File file;
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Handle(), kNoFile);
  const std::array<std::uint8_t, 1> byte = {'x'};
  std::array<std::uint8_t, 4> buffer{};
  // Eleven operations on a never-opened File, each expected to fail as Io with the operation
  // "closed file".
  const std::array<Error, 11> errors = {file.Size().error(),
                                        file.Lock(LockMode::Shared, {}).error(),
                                        file.SeekFromEnd(0).error(),
                                        file.Read(4).error(),
                                        file.ReadInto(buffer).error(),
                                        file.ReadAt(0, buffer).error(),
                                        file.WriteAtEnd(byte).error(),
                                        file.CutTo(0).error(),
                                        file.Sync().error(),
                                        file.ReadNote("n").error(),
                                        file.CreateNote("n", byte).error()};
  for (const Error& e : errors) {
    EXPECT_EQ(e.kind, ErrorKind::Io);
    EXPECT_EQ(e.operation, "closed file");
  }
  // For RemoveNote only the operation is checked.
  EXPECT_EQ(file.RemoveNote("n").error().operation, "closed file");
  // Unlock and Close on a closed file return nothing and must simply do nothing.
  file.Unlock();
  file.Close();

  ScratchDir dir;
  WriteFileBytes(dir / "f", Bytes("x"));
  File opened = File::OpenForReading(dir / "f").value();
  File moved = std::move(opened);
  // The moved-from File must read as closed and hold kNoFile.
  EXPECT_FALSE(opened.IsOpen());        // NOLINT(bugprone-use-after-move): moved-from is specified
  EXPECT_EQ(opened.Handle(), kNoFile);  // NOLINT(bugprone-use-after-move)
  EXPECT_TRUE(moved.IsOpen());
  EXPECT_EQ(moved.Size().value(), 1u);
  moved.Close();
  EXPECT_EQ(moved.Handle(), kNoFile);
}

TEST(FileAppend, AppendsInOrderAtTheEndWhateverThePosition) {
  ScratchDir dir;
  const auto path = dir / "f";
  WriteFileBytes(path, Bytes("head"));
  auto file = File::OpenForAppending(path).value();
  // Six from the end... rather, four from the end of "head" moves to offset 0; the writes must
  // still land at the end.
  ASSERT_TRUE(file.SeekFromEnd(4).ok());
  // The empty block in the middle must add nothing.
  for (const ByteString& bytes : {Bytes("one"), ByteString(), Bytes("two")}) {
    ASSERT_TRUE(file.WriteAtEnd(bytes).ok());
  }
  EXPECT_EQ(ReadFileBytes(path), Bytes("headonetwo"));
}

// Bytes more than one write takes are split and joined again without losing or repeating one.
TEST(FileAppend, LargeAppendsArriveWhole) {
  ScratchDir dir;
  const auto path = dir / "f";
  WriteFileBytes(path, Bytes("head"));
  // 9 MiB plus 3 bytes, so the last piece is not a round size.
  ByteString large((std::size_t{9} << 20) + 3);
  for (std::size_t i = 0; i < large.size(); ++i)
    large[i] = static_cast<std::uint8_t>(i * 31 + i / 4096);
  auto file = File::OpenForAppending(path).value();
  // AppendOrCutBack writes the block and then syncs it.
  ASSERT_TRUE(AppendOrCutBack(file, large).ok());
  ByteString expected = Bytes("head");
  expected.insert(expected.end(), large.begin(), large.end());
  EXPECT_EQ(ReadFileBytes(path), expected);
}

// Each append goes to the end as the file is at that moment, past what another opening of the
// file appended meanwhile.
TEST(FileAppend, TwoOpeningsAppendOneAfterTheOther) {
  ScratchDir dir;
  const auto path = dir / "f";
  WriteFileBytes(path, Bytes("head"));
  // Both openings exist before either writes, so the second must find the end past the first's
  // "-one".
  auto first = File::OpenForAppending(path).value();
  auto second = File::OpenForAppending(path).value();
  const ByteString one = Bytes("-one"), two = Bytes("-two");
  ASSERT_TRUE(first.WriteAtEnd(one).ok());
  ASSERT_TRUE(second.WriteAtEnd(two).ok());
  EXPECT_EQ(ReadFileBytes(path), Bytes("head-one-two"));
}

TEST(FileAppend, CutToShortensButNeverLengthens) {
  ScratchDir dir;
  const auto path = dir / "f";
  WriteFileBytes(path, Bytes("abcdef"));
  auto file = File::OpenForAppending(path).value();
  // Asking for 7 bytes of a 6-byte file fails with EINVAL and leaves the content as it was.
  auto beyond = file.CutTo(7);
  ASSERT_FALSE(beyond.ok());
  EXPECT_EQ(beyond.error().sysErrno, EINVAL);
  EXPECT_EQ(ReadFileBytes(path), Bytes("abcdef"));
  ASSERT_TRUE(file.CutTo(2).ok());
  EXPECT_EQ(ReadFileBytes(path), Bytes("ab"));
}

}  // namespace
}  // namespace veyla::platform
