#pragma once
// The message frame (see message_cipher.h) built and encrypted piece by piece, so that data of
// any size goes through a buffer of fixed size. The pieces put together are exactly what
// EncryptMessage gives for the same data.
//
// When the data's length is not known before its end (data from a pipe), the first piece
// carries a stand-in first block whose length word is 0, a frame no reader accepts; FirstBlock
// gives the real one once the data has ended, for the caller to put in its place.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/error.h"

namespace veyla::cipher {

class FrameEncryptor {
 public:
  // Fills the buffer with the next data bytes, all of it unless the data ends; gives how many.
  using DataSource = std::function<Result<std::size_t>(std::span<std::uint8_t>)>;

  static constexpr std::size_t kBlockSize = 8;

  // `dataLength`: the data's length when known before it is read. A source that then gives
  // fewer or more bytes fails Next with ErrorKind::Io ("read": the input changed meanwhile).
  FrameEncryptor(DataSource source, std::optional<std::size_t> dataLength,
                 std::string_view password);

  // Fills the start of `piece` (its size a multiple of 8, at least 8) with the next bytes of
  // the encrypted frame and gives how many: a multiple of 8, the whole piece unless the frame
  // ends in it; 0 once the frame is complete. Fails with ErrorKind::EmptyMessage when the
  // data is empty, ErrorKind::MessageTooLarge as soon as it exceeds kLongestMessage, or with
  // the source's error. After a failure the frame is abandoned.
  Result<std::size_t> Next(std::span<std::uint8_t> piece);

  // The frame's length: from the start when the data's length was given, otherwise once the
  // data has ended (so that, when it ends in the first piece, that piece already carries the
  // real first block).
  std::optional<std::size_t> FrameLength() const { return frameLength_; }

  // The frame's first block, encrypted, as it must be in the end. Valid once Next gave 0.
  const std::array<std::uint8_t, kBlockSize>& FirstBlock() const { return firstBlock_; }

 private:
  Result<std::size_t> FillData(std::span<std::uint8_t> room);
  Result<void> EndData();

  DataSource source_;
  std::optional<std::size_t> expectedLength_;
  std::optional<std::size_t> frameLength_;
  std::string password_;
  std::uint64_t dataSeen_ = 0;
  bool started_ = false;
  bool dataEnded_ = false;
  bool complete_ = false;
  // The first block in plain text, kept until the data's length is known.
  std::array<std::uint8_t, kBlockSize> plainFirst_{};
  std::array<std::uint8_t, kBlockSize> firstBlock_{};
};

}  // namespace veyla::cipher
