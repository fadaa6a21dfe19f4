#include "app/commands/encrypted_pieces.h"

#include <algorithm>
#include <new>
#include <utility>

namespace veyla::app {

namespace {

// A piece never larger than the whole frame, when that is known: a short message takes a
// few bytes of buffer, not megabytes.
std::size_t PieceSizeFor(const cipher::FrameEncryptor& encryptor) {
  const std::optional<std::size_t> frame = encryptor.FrameLength();
  if (!frame || *frame == 0) return EncryptedPieces::kPieceSize;
  return std::min(EncryptedPieces::kPieceSize, *frame);
}

}  // namespace

EncryptedPieces::EncryptedPieces(cipher::FrameEncryptor encryptor, std::string inputName,
                                 std::function<void()> abandon)
    : encryptor_(std::move(encryptor)),
      inputName_(std::move(inputName)),
      abandon_(std::move(abandon)),
      pieceSize_(PieceSizeFor(encryptor_)) {
  next_ = EncryptAhead(platform::PieceBuffer());
}

EncryptedPieces::~EncryptedPieces() {
  // worker_, going, waits for the piece being encrypted, which must not wait for a pipe.
  if (abandon_) abandon_();
}

std::future<EncryptedPieces::Piece> EncryptedPieces::EncryptAhead(platform::PieceBuffer buffer) {
  return worker_.Run(
      [this, buffer = std::move(buffer)]() mutable { return Encrypt(std::move(buffer)); });
}

EncryptedPieces::Piece EncryptedPieces::Encrypt(platform::PieceBuffer buffer) {
  Piece piece;
  piece.buffer = std::move(buffer);
  try {
    if (piece.buffer.Size() != pieceSize_) piece.buffer = platform::PieceBuffer(pieceSize_);
  } catch (const std::bad_alloc&) {
    piece.filled = Error{ErrorKind::OutOfMemory};
    return piece;
  }
  piece.filled = encryptor_.Next(piece.buffer.Bytes());
  piece.frameLength = encryptor_.FrameLength();
  piece.firstBlock = encryptor_.FirstBlock();
  return piece;
}

Result<std::span<const std::uint8_t>> EncryptedPieces::NextPiece() {
  // The end or a failure stays put: asked again, it is given again.
  if (next_.valid()) {
    platform::PieceBuffer done = std::move(current_.buffer);
    current_ = next_.get();
    if (current_.filled && current_.filled.value() != 0) next_ = EncryptAhead(std::move(done));
  }
  if (!current_.filled) return Concerning(current_.filled.error(), inputName_);
  return std::span<const std::uint8_t>(current_.buffer.Bytes().first(current_.filled.value()));
}

}  // namespace veyla::app
