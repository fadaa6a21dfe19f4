#pragma once
// A message's frame encrypted a few pieces ahead of the writer, on a thread of its own, so
// that reading and encrypting the input overlap with writing the carrier: a large message
// keeps both cores busy, in a few buffers of fixed size whatever its length.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "carrier/carrier_file.h"
#include "cipher/frame_encryptor.h"
#include "common/byte_string.h"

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
  std::optional<std::uint64_t> KnownLength() const override;
  std::array<std::uint8_t, 8> FirstBlock() const override;

  // The size of each piece: large enough that the system calls cost nothing next to the
  // bytes, small enough that the buffers stay a few MiB.
  static constexpr std::size_t kPieceSize = std::size_t{4} << 20;
  static constexpr std::size_t kPieces = 3;

 private:
  struct Slot {
    ByteString buffer;
    std::optional<Result<std::size_t>> filled;  // none while it waits to be (re)filled
    std::optional<std::size_t> frameLength;     // what the encryptor knew after this piece
    std::array<std::uint8_t, 8> firstBlock{};
  };

  void Work();
  Result<std::size_t> Fill(Slot& slot);

  cipher::FrameEncryptor encryptor_;
  std::string inputName_;
  std::function<void()> abandon_;
  std::size_t pieceSize_;
  std::array<Slot, kPieces> slots_;
  std::size_t taken_ = 0;  // pieces handed to the writer so far
  bool holding_ = false;   // the writer still uses piece taken_ - 1
  std::optional<std::size_t> frameLength_;
  std::array<std::uint8_t, 8> firstBlock_{};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace veyla::app
