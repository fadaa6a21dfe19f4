// The frame built and encrypted piece by piece is byte for byte the frame EncryptData makes,
// for data that ends anywhere in a piece or block, its length known up front or not.

#include "cipher/frame_encryptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cipher/message_cipher.h"

namespace veyla::cipher {
namespace {

constexpr std::string_view kPassword = "piecewise";

ByteString Data(std::size_t size) {
  ByteString data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return data;
}

// A source over `data` that gives at most `stride` bytes per call, so that the encryptor has
// to ask until its room is full.
FrameEncryptor::DataSource SourceOf(const ByteString& data, std::size_t stride = SIZE_MAX) {
  auto at = std::make_shared<std::size_t>(0);
  return [&data, at, stride](std::span<std::uint8_t> room) -> Result<std::size_t> {
    std::size_t filled = 0;
    while (filled < room.size() && *at < data.size()) {
      const std::size_t n = std::min({room.size() - filled, data.size() - *at, stride});
      std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(*at), n,
                  room.begin() + static_cast<std::ptrdiff_t>(filled));
      filled += n;
      *at += n;
    }
    return filled;
  };
}

struct Pieces {
  ByteString joined;
  bool lengthKnownAfterFirst = false;
};

Result<Pieces> EncryptInPieces(FrameEncryptor& encryptor, std::size_t pieceSize) {
  Pieces pieces;
  ByteString piece(pieceSize);
  for (;;) {
    auto n = encryptor.Next(piece);
    if (!n) return n.error();
    if (n.value() == 0) return pieces;
    EXPECT_EQ(n.value() % 8, 0u);
    if (pieces.joined.empty()) pieces.lengthKnownAfterFirst = encryptor.FrameLength().has_value();
    pieces.joined.insert(pieces.joined.end(), piece.begin(),
                         piece.begin() + static_cast<std::ptrdiff_t>(n.value()));
  }
}

TEST(FrameEncryptor, PiecesMakeTheWholeFrameWhereverTheDataEnds) {
  constexpr std::size_t kPiece = 32;
  // Around the ends of a block and of the first and later pieces (the first carries the
  // length word, 4 bytes less data).
  const std::size_t sizes[] = {1, 3, 4, 5, 12, 13, 27, 28, 29, 59, 60, 61, 92, 93, 1000};
  for (const bool lengthKnown : {true, false}) {
    for (const std::size_t size : sizes) {
      SCOPED_TRACE(std::to_string(size) + (lengthKnown ? " bytes, length known" : " bytes"));
      const ByteString data = Data(size);
      const ByteString whole = EncryptData(data, kPassword);
      FrameEncryptor encryptor(SourceOf(data, 5),
                               lengthKnown ? std::optional<std::size_t>(size) : std::nullopt,
                               kPassword);
      auto pieces = EncryptInPieces(encryptor, kPiece);
      ASSERT_TRUE(pieces) << pieces.error().Describe();
      ASSERT_EQ(encryptor.FrameLength(), whole.size());
      ASSERT_TRUE(
          std::equal(encryptor.FirstBlock().begin(), encryptor.FirstBlock().end(), whole.begin()));
      ByteString joined = pieces.value().joined;
      // Data whose length was not known once the first piece was out began with a stand-in
      // block, whose length word is 0: no reader takes it for a message.
      EXPECT_EQ(pieces.value().lengthKnownAfterFirst, lengthKnown || size + 4 < kPiece);
      if (!pieces.value().lengthKnownAfterFirst) {
        EXPECT_FALSE(DecryptMessage(joined, kPassword)) << "the stand-in decrypts";
        std::copy(encryptor.FirstBlock().begin(), encryptor.FirstBlock().end(), joined.begin());
      }
      EXPECT_EQ(joined, whole);
    }
  }
}

TEST(FrameEncryptor, RefusesWhatEncryptDataRefusesAndInputThatChanged) {
  const ByteString empty;
  const ByteString five = Data(5);
  const ByteString forty = Data(40);
  struct Case {
    const char* name;
    const ByteString& data;
    std::optional<std::size_t> announced;
    ErrorKind kind;
  };
  const Case cases[] = {
      {"empty, length known", empty, 0, ErrorKind::EmptyMessage},
      {"empty from a stream", empty, std::nullopt, ErrorKind::EmptyMessage},
      {"longer than a block holds", five, kLongestMessage + 1, ErrorKind::MessageTooLarge},
      {"shorter than its size said", five, 6, ErrorKind::Io},
      {"longer than its size said", forty, 39, ErrorKind::Io},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameEncryptor encryptor(SourceOf(c.data), c.announced, kPassword);
    auto pieces = EncryptInPieces(encryptor, 16);
    ASSERT_FALSE(pieces);
    EXPECT_EQ(pieces.error().kind, c.kind);
    // Abandoned: asked again, it gives nothing more.
    ByteString piece(16);
    EXPECT_EQ(encryptor.Next(piece).value_or(99), 0u);
  }
}

}  // namespace
}  // namespace veyla::cipher
