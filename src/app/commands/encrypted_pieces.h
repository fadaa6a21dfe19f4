#pragma once
// A message's frame encrypted a piece ahead of the writer, on a thread of its own, so that
// reading and encrypting the input overlap with writing the carrier: a large message keeps
// both cores busy, in two buffers of fixed size whatever its length, the same two buffers and
// the same thread from the first piece to the last.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <span>
#include <string>

#include "app/commands/job_thread.h"
#include "carrier/carrier_file.h"
#include "cipher/frame_encryptor.h"
#include "common/byte_string.h"
#include "platform/read_loops.h"

namespace veyla::app {

class EncryptedPieces final : public carrier::CiphertextPieces {
 public:
  // Starts encrypting at once. Errors of the encryptor get `inputName` as their detail.
  // `abandon` (when set) makes the input's reading give up: the pieces, destroyed before the
  // end (a failed hide), call it so that a reader waiting for a pipe does not hold them up.
  EncryptedPieces(cipher::FrameEncryptor encryptor, std::string inputName,
                  std::function<void()> abandon = {});
  ~EncryptedPieces() override;
  EncryptedPieces(const EncryptedPieces&) = delete;
  EncryptedPieces& operator=(const EncryptedPieces&) = delete;

  Result<std::span<const std::uint8_t>> NextPiece() override;
  std::optional<std::uint64_t> KnownLength() const override { return current_.frameLength; }
  std::array<std::uint8_t, 8> FirstBlock() const override { return current_.firstBlock; }

  // The size of each piece: large enough that the system calls cost nothing next to the
  // bytes, small enough that the buffers stay a few MiB.
  static constexpr std::size_t kPieceSize = std::size_t{4} << 20;

 private:
  // A piece as the encryptor filled it, and what the encryptor knew after it.
  struct Piece {
    platform::PieceBuffer buffer;
    Result<std::size_t> filled = std::size_t{0};
    std::optional<std::size_t> frameLength;
    std::array<std::uint8_t, 8> firstBlock{};
  };

  // The next piece, encrypted into `buffer` on the worker.
  std::future<Piece> EncryptAhead(platform::PieceBuffer buffer);
  Piece Encrypt(platform::PieceBuffer buffer);

  cipher::FrameEncryptor encryptor_;
  std::string inputName_;
  std::function<void()> abandon_;
  std::size_t pieceSize_;
  Piece current_;            // the piece the writer has
  std::future<Piece> next_;  // being encrypted; none once the frame has ended or failed
  JobThread worker_;         // last: gone first, having run what it was given
};

}  // namespace veyla::app
