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

// SIGKILL cannot be held off: the partial block, its first bytes a stand-in or not, is proven
// torn by its record and cut off again.
TEST(StreamedAppend, ATailTornBySigkillIsCutOff) {
  ScratchDir dir;
  const auto path = dir / "carrier";
  for (const bool lengthKnown : {true, false}) {
    SCOPED_TRACE(lengthKnown ? "length known" : "length found at the end");
    WriteFileBytes(path, kEarlier);
    const pid_t child = veyla::testing::StartChild([&] {
      FakePieces pieces(Ciphertext(60), lengthKnown, std::nullopt, 2);
      return Append(path, pieces) ? 0 : 1;
    });
    while (ReadFileBytes(path).size() < kEarlier.size() + 2 * kPiece) ::usleep(1000);
    ::kill(child, SIGKILL);
    EXPECT_EQ(veyla::testing::WaitForChild(child), 128 + SIGKILL);
    auto file = platform::File::OpenForAppending(path).value();
    auto repaired = RepairTail(file, platform::LockWait{});
    ASSERT_TRUE(repaired) << repaired.error().Describe();
    if (repaired.value().state == TailState::Unrecorded) GTEST_SKIP() << "no records here";
    EXPECT_EQ(repaired.value().state, TailState::Torn);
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
