// A block appended piece by piece: the same bytes as a block appended whole, whether its length
// is known at the start or its first bytes are put in place at the end; and on a failure at any
// piece a file that holds its earlier bytes.

#include <gtest/gtest.h>

#include <string>

#include "fake_pieces.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::carrier {
namespace {

using veyla::testing::Concat;
using veyla::testing::ReadFileBytes;
using veyla::testing::ScratchDir;
using veyla::testing::WriteFileBytes;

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

}  // namespace
}  // namespace veyla::carrier
