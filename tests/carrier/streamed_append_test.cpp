// A block appended piece by piece: the same bytes as a block appended whole, whether its length
// is known at the start or its first bytes are put in place at the end; and on a failure at any
// piece, or SIGKILL part-way, a file that holds (or, repaired, is cut back to) its earlier bytes.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "carrier/append_record.h"
#include "carrier/carrier_file.h"
#include "carrier/hidden_block.h"
#include "cipher/message_cipher.h"
#include "platform/file.h"
#include "support/child_process.h"
#include "support/file_attributes.h"
#include "support/hidden_blocks.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::carrier {
namespace {

using testing::Concat;
using testing::ReadFileBytes;
using testing::ScratchDir;
using testing::WriteFileBytes;

constexpr std::size_t kPiece = 16;

ByteString Ciphertext(std::size_t dataSize) {
  return cipher::EncryptData(ByteString(dataSize, 0x6D), "pieces");
}

// The ciphertext in pieces of 16 bytes. Without a known length the first block is a stand-in
// (zeros) until FirstBlock; `failAt` makes that piece fail instead; `stallAt` makes it wait
// until the process is killed.
class FakePieces final : public CiphertextPieces {
 public:
  FakePieces(ByteString ciphertext, bool lengthKnown, std::optional<std::size_t> failAt = {},
             std::optional<std::size_t> stallAt = {})
      : ciphertext_(std::move(ciphertext)),
        sent_(ciphertext_),
        lengthKnown_(lengthKnown),
        failAt_(failAt),
        stallAt_(stallAt) {
    if (!lengthKnown) std::fill_n(sent_.begin(), 8, std::uint8_t{0});
  }

  Result<std::span<const std::uint8_t>> NextPiece() override {
    const std::size_t index = next_++;
    if (failAt_ == index) return Error{ErrorKind::Io, 5, "read"};
    while (stallAt_ == index) ::pause();
    const std::size_t at = std::min(index * kPiece, sent_.size());
    return std::span<const std::uint8_t>(sent_).subspan(at, std::min(kPiece, sent_.size() - at));
  }
  std::optional<std::uint64_t> KnownLength() const override {
    if (!lengthKnown_) return std::nullopt;
    return ciphertext_.size();
  }
  std::array<std::uint8_t, 8> FirstBlock() const override {
    std::array<std::uint8_t, 8> first{};
    std::copy_n(ciphertext_.begin(), 8, first.begin());
    return first;
  }

 private:
  ByteString ciphertext_;
  ByteString sent_;
  bool lengthKnown_;
  std::optional<std::size_t> failAt_;
  std::optional<std::size_t> stallAt_;
  std::size_t next_ = 0;
};

const ByteString kEarlier = Concat({testing::kPictureStandIn, EncodeBlock(Ciphertext(3), 0)});

Result<void> Append(const std::filesystem::path& path, FakePieces& pieces) {
  auto file = platform::File::OpenForAppending(path);
  if (!file) return file.error();
  return AppendStreamedBlock(file.value(), pieces, 1, platform::LockWait{});
}

bool RecordLeft(const std::filesystem::path& path) {
  auto file = platform::File::OpenForReading(path).value();
  auto note = file.ReadNote(kAppendRecordName);
  return note && note.value().has_value();
}

TEST(StreamedAppend, GivesTheBlockAWholeAppendGives) {
  ScratchDir dir;
  const auto path = dir / "carrier";
  // One piece, a piece and a bit, exactly two pieces, several.
  for (const std::size_t dataSize : {1u, 12u, 13u, 28u, 100u}) {
    for (const bool lengthKnown : {true, false}) {
      SCOPED_TRACE(std::to_string(dataSize) + (lengthKnown ? " bytes, length known" : " bytes"));
      WriteFileBytes(path, kEarlier);
      const ByteString ciphertext = Ciphertext(dataSize);
      FakePieces pieces(ciphertext, lengthKnown);
      auto appended = Append(path, pieces);
      ASSERT_TRUE(appended) << appended.error().Describe();
      EXPECT_EQ(ReadFileBytes(path), Concat({kEarlier, EncodeBlock(ciphertext, 1)}));
      EXPECT_FALSE(RecordLeft(path));
    }
  }
}

TEST(StreamedAppend, AFailureAtAnyPieceLeavesTheFileAsItWas) {
  ScratchDir dir;
  const auto path = dir / "carrier";
  const ByteString ciphertext = Ciphertext(60);  // 64 bytes: four pieces, then the end
  for (const bool lengthKnown : {true, false}) {
    for (std::size_t failAt = 0; failAt <= 4; ++failAt) {
      SCOPED_TRACE("piece " + std::to_string(failAt) + (lengthKnown ? ", length known" : ""));
      WriteFileBytes(path, kEarlier);
      FakePieces pieces(ciphertext, lengthKnown, failAt);
      auto appended = Append(path, pieces);
      ASSERT_FALSE(appended);
      EXPECT_EQ(appended.error().sysErrno, 5);
      EXPECT_EQ(appended.error().undoErrno, 0);
      EXPECT_EQ(ReadFileBytes(path), kEarlier);
      EXPECT_FALSE(RecordLeft(path));
    }
  }
}

// SIGKILL cannot be held off: the partial block, its first bytes a stand-in or not, is proven
// torn by its record and cut off again.
TEST(StreamedAppend, ATailTornBySigkillIsCutOff) {
  ScratchDir dir;
  const auto path = dir / "carrier";
  for (const bool lengthKnown : {true, false}) {
    SCOPED_TRACE(lengthKnown ? "length known" : "length found at the end");
    WriteFileBytes(path, kEarlier);
    const pid_t child = testing::StartChild([&] {
      FakePieces pieces(Ciphertext(60), lengthKnown, std::nullopt, 2);
      return Append(path, pieces) ? 0 : 1;
    });
    while (ReadFileBytes(path).size() < kEarlier.size() + 2 * kPiece) ::usleep(1000);
    ::kill(child, SIGKILL);
    EXPECT_EQ(testing::WaitForChild(child), 128 + SIGKILL);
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
  if (!testing::SetAppendOnly(path, true))
    GTEST_SKIP() << "the file system has no append-only files";
  FakePieces pieces(Ciphertext(60), false);
  auto appended = Append(path, pieces);
  ASSERT_TRUE(testing::SetAppendOnly(path, false));
  ASSERT_FALSE(appended);
  EXPECT_EQ(appended.error().sysErrno, EPERM);
  EXPECT_EQ(ReadFileBytes(path), kEarlier);
}

}  // namespace
}  // namespace veyla::carrier
