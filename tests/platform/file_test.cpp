#include "platform/file.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <span>
#include <string>

#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::platform {
namespace {

using veyla::testing::Bytes;
using veyla::testing::ReadFileBytes;
using veyla::testing::ScratchDir;
using veyla::testing::WriteFileBytes;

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

TEST(FileClosed, EveryOperationReportsAClosedFile) {
  File file;
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Handle(), kNoFile);
  const std::array<std::uint8_t, 1> byte = {'x'};
  const std::array<std::span<const std::uint8_t>, 1> runs = {std::span(byte)};
  std::array<std::uint8_t, 4> buffer{};
  const std::array<Error, 6> errors = {file.Size().error(),           file.SeekFromEnd(0).error(),
                                       file.Read(4).error(),          file.ReadInto(buffer).error(),
                                       file.AppendRuns(runs).error(), file.Sync().error()};
  for (const Error& e : errors) {
    EXPECT_EQ(e.kind, ErrorKind::Io);
    EXPECT_EQ(e.operation, "closed file");
  }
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

}  // namespace
}  // namespace veyla::platform
