/*
 * Checks that a BlockWalk, started at a given end offset, yields each hidden block from the newest
 * back toward the start of the file, then reports why and where it stopped. Each case writes a
 * file to a scratch path and walks it through FileReads. It then compares the block offsets,
 * password flags and ciphertext lengths seen, along with the stop kind and the stop offset. Last,
 * it checks that one more Next gives nothing.
 */
#include "carrier/block_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "carrier/hidden_block.h"
#include "common/bytes.h"
#include "support/hidden_blocks.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::carrier {
namespace {

using veyla::testing::Bytes;
using veyla::testing::Concat;
using veyla::testing::HandTrailer;
using veyla::testing::ScratchDir;
using veyla::testing::WriteFileBytes;

// One block as the walk reports it: offset is where the block begins, and flag and length come
// from its trailer.
struct Seen {
  std::uint64_t offset;
  std::int32_t flag;
  std::int32_t length;
  bool operator==(const Seen&) const = default;
};

struct WalkCase {
  const char* what;
  ByteString file;
  std::uint64_t end;  // where the walk starts
  std::vector<Seen> blocks;
  WalkStop stop;
  // The offset the walk reports as its stopping point: 0 at the start of the file, otherwise the
  // end of the bytes that held no usable trailer.
  std::uint64_t stopOffset;
};

std::vector<WalkCase> WalkCases() {
  const ByteString picture = Bytes("JPEG picture bytes");  // 18 bytes
  const ByteString eight = Bytes("ABCDEFGH"), sixteen = Bytes("0123456789abcdef");
  const ByteString threeBlocks =
      Concat({picture, EncodeBlock(eight, 1), EncodeBlock({}, 0), EncodeBlock(sixteen, 7)});
  // 700 blocks of 20 bytes: the trailers are read a few KiB at a time, and a block's trailer
  // falls across the edge of what one read gave.
  ByteString manyBlocks = picture;
  std::vector<Seen> many;
  // Block i starts at 18 + 20*i, that is, after the picture plus an 8-byte ciphertext and a
  // 12-byte trailer per earlier block, with flag i % 2. The list is built oldest first and then
  // reversed, because the walk goes newest first.
  for (std::int32_t i = 0; i < 700; ++i) {
    many.push_back(Seen{manyBlocks.size(), i % 2, 8});
    const ByteString block = EncodeBlock(eight, i % 2);
    manyBlocks.insert(manyBlocks.end(), block.begin(), block.end());
  }
  std::reverse(many.begin(), many.end());
  // In the three-block file the picture ends at 18, the 8-byte block takes 18..38, the empty block
  // is a bare 12-byte trailer at 38..50, and the 16-byte block takes 50..78. The misfit cases stop
  // at the bad trailer and give no block in front of it. At 50 the length -8 is refused, and at 19
  // a length of 8 would need 20 bytes. Behind "xx", the length 1000 stops the walk after the good
  // block at 14. The 4-byte file is the marker alone, yet it ends as NoTrailer.
  return {
      {"blocks across several reads", manyBlocks, manyBlocks.size(), many, WalkStop::NoTrailer, 18},
      {"picture and three blocks, one of them empty",
       threeBlocks,
       threeBlocks.size(),
       {{50, 7, 16}, {38, 0, 0}, {18, 1, 8}},
       WalkStop::NoTrailer,
       18},
      {"from the start of a torn tail",
       Concat({threeBlocks, Bytes("torn bytes")}),
       threeBlocks.size(),
       {{50, 7, 16}, {38, 0, 0}, {18, 1, 8}},
       WalkStop::NoTrailer,
       18},
      {"blocks from the first byte",
       Concat({EncodeBlock(eight, 0), EncodeBlock(eight, 1)}),
       40,
       {{20, 1, 8}, {0, 0, 8}},
       WalkStop::StartOfFile,
       0},
      {"empty file", {}, 0, {}, WalkStop::StartOfFile, 0},
      {"shorter than a trailer", Bytes("1973"), 4, {}, WalkStop::NoTrailer, 4},
      {"an ordinary picture", picture, 18, {}, WalkStop::NoTrailer, 18},
      {"negative length behind a block",
       Concat({picture, EncodeBlock(eight, 1), HandTrailer(0, -8)}),
       50,
       {},
       WalkStop::LengthMisfit,
       50},
      {"length reaching before the start",
       Concat({Bytes("1234567"), HandTrailer(1, 8)}),
       19,
       {},
       WalkStop::LengthMisfit,
       19},
      {"a misfit in front of a good block",
       Concat({Bytes("xx"), HandTrailer(1, 1000), EncodeBlock(eight, 0)}),
       34,
       {{14, 0, 8}},
       WalkStop::LengthMisfit,
       14},
  };
}

TEST(BlockWalk, FindsEveryBlockNewestFirstAndSaysWhereItStops) {
  ScratchDir dir;
  const auto path = dir / "carrier";
  for (const WalkCase& c : WalkCases()) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(path, c.file);
    auto file = platform::File::OpenForReading(path).value();
    BlockWalk walk(FileReads(file), c.end);
    std::vector<Seen> seen;
    while (auto next = walk.Next().value()) {
      seen.push_back({next->offset, next->trailer.passwordFlag, next->trailer.cipherLength});
      // Bounds the loop: a walk that never stopped would give more blocks than the file has bytes.
      ASSERT_LE(seen.size(), c.file.size());
    }
    EXPECT_EQ(seen, c.blocks);
    EXPECT_EQ(walk.Stop(), c.stop);
    EXPECT_EQ(walk.StopOffset(), c.stopOffset);
    // A walk that has stopped stays stopped.
    EXPECT_FALSE(walk.Next().value().has_value());
    EXPECT_EQ(walk.StopOffset(), c.stopOffset);
  }
}

}  // namespace
}  // namespace veyla::carrier
