// A block appended piece by piece on a POSIX system: a tail torn by SIGKILL part-way is cut
// back to the earlier bytes, and an append-only file refuses a block it could not finish.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "fake_pieces.h"
#include "support/child_process.h"
#include "support/file_attributes.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::carrier {
namespace {

using veyla::testing::ReadFileBytes;
using veyla::testing::ScratchDir;
using veyla::testing::WriteFileBytes;

// Starts an append to the file at `path`, holding kEarlier, and SIGKILLs it after two pieces.
void KillMidAppend(const std::filesystem::path& path, bool lengthKnown) {
  WriteFileBytes(path, kEarlier);
  const pid_t child = veyla::testing::StartChild([&] {
    FakePieces pieces(Ciphertext(60), lengthKnown, std::nullopt, 2);
    return Append(path, pieces) ? 0 : 1;
  });
  while (ReadFileBytes(path).size() < kEarlier.size() + 2 * kPiece) ::usleep(1000);
  ::kill(child, SIGKILL);
  EXPECT_EQ(veyla::testing::WaitForChild(child), 128 + SIGKILL);
}

// SIGKILL cannot be held off: the partial block, its first bytes a stand-in or not, is proven
// torn by its record and cut off again.
TEST(StreamedAppend, ATailTornBySigkillIsCutOff) {
  ScratchDir dir;
  const auto path = dir / "carrier";
  for (const bool lengthKnown : {true, false}) {
    SCOPED_TRACE(lengthKnown ? "length known" : "length found at the end");
    KillMidAppend(path, lengthKnown);
    auto file = platform::File::OpenForAppending(path).value();
    auto repaired = RepairTail(file, platform::LockWait{});
    ASSERT_TRUE(repaired) << repaired.error().Describe();
    if (repaired.value().state == TailState::Unrecorded) GTEST_SKIP() << "no records here";
    EXPECT_EQ(repaired.value().state, TailState::Torn);
    EXPECT_EQ(ReadFileBytes(path), kEarlier);
  }
}

// Behind the tail a SIGKILL tore, another writer that keeps no record adds a whole block, or
// another program adds bytes: neither repair nor the next append cuts them, or the torn tail.
TEST(StreamedAppend, BytesAddedBehindATornTailAreNeverCut) {
  ScratchDir dir;
  const auto path = dir / "carrier";
  const ByteString added[] = {EncodeBlock(Ciphertext(20), 0), ByteString(1 << 20, 0x2A)};
  for (const ByteString& more : added) {
    KillMidAppend(path, /*lengthKnown=*/false);
    if (!RecordLeft(path)) GTEST_SKIP() << "no records here";
    const ByteString left = veyla::testing::Concat({ReadFileBytes(path), more});
    WriteFileBytes(path, left);

    auto file = platform::File::OpenForAppending(path).value();
    auto repaired = RepairTail(file, platform::LockWait{});
    ASSERT_TRUE(repaired) << repaired.error().Describe();
    EXPECT_EQ(repaired.value().state, TailState::Mixed);
    EXPECT_EQ(repaired.value().from, kEarlier.size());
    EXPECT_EQ(repaired.value().endsInBlock, more.size() < 100);
    file.Close();
    FakePieces next(Ciphertext(10), true);
    auto appended = Append(path, next);
    ASSERT_FALSE(appended);
    EXPECT_EQ(appended.error().kind, ErrorKind::MixedTail);
    EXPECT_EQ(ReadFileBytes(path), left);
    EXPECT_TRUE(RecordLeft(path));
  }
}

// Pieces that, half-way, cut the file back as a program that ignores the lock could.
class CutMidway final : public CiphertextPieces {
 public:
  CutMidway(const std::filesystem::path& path, bool lengthKnown)
      : path_(path), pieces_(Ciphertext(60), lengthKnown) {}
  Result<std::span<const std::uint8_t>> NextPiece() override {
    if (++given_ == 3 && ::truncate(path_.c_str(), static_cast<off_t>(kEarlier.size() + 4)) != 0) {
      return Error{ErrorKind::Io, errno, "truncate"};
    }
    return pieces_.NextPiece();
  }
  std::optional<std::uint64_t> KnownLength() const override { return pieces_.KnownLength(); }
  std::array<std::uint8_t, 8> FirstBlock() const override { return pieces_.FirstBlock(); }

 private:
  std::filesystem::path path_;
  FakePieces pieces_;
  int given_ = 0;
};

// An append whose block another program cut while it was written fails and says so, rather
// than report a block that is not there.
TEST(StreamedAppend, ABlockCutByAnotherProgramIsNoSuccess) {
  ScratchDir dir;
  const auto path = dir / "carrier";
  for (const bool lengthKnown : {true, false}) {
    SCOPED_TRACE(lengthKnown ? "length known" : "length found at the end");
    WriteFileBytes(path, kEarlier);
    CutMidway pieces(path, lengthKnown);
    auto file = platform::File::OpenForAppending(path).value();
    auto appended = AppendStreamedBlock(file, pieces, 1, platform::LockWait{});
    ASSERT_FALSE(appended);
    EXPECT_EQ(appended.error().kind, ErrorKind::Io);
    EXPECT_EQ(appended.error().operation, "another program changed the block while it was written");
    EXPECT_EQ(appended.error().undoErrno, 0);
    EXPECT_EQ(ReadFileBytes(path), kEarlier);
  }
}

// A block whose first bytes go in at the end cannot be finished on a file that takes appends
// only: it is refused before the file grows.
TEST(StreamedAppend, AnAppendOnlyFileRefusesABlockOfUnknownLengthUnchanged) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may mark a file append-only";
  ScratchDir dir;
  const auto path = dir / "carrier";
  WriteFileBytes(path, kEarlier);
  if (!veyla::testing::SetAppendOnly(path, true))
    GTEST_SKIP() << "the file system has no append-only files";
  FakePieces pieces(Ciphertext(60), false);
  auto appended = Append(path, pieces);
  ASSERT_TRUE(veyla::testing::SetAppendOnly(path, false));
  ASSERT_FALSE(appended);
  EXPECT_EQ(appended.error().sysErrno, EPERM);
  EXPECT_EQ(ReadFileBytes(path), kEarlier);
}

}  // namespace
}  // namespace veyla::carrier
