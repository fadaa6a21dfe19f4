#pragma once
// A streamed append's pieces made up by a test: a ciphertext handed out 16 bytes at a time,
// with a piece that fails or never comes where a test asks for one.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <thread>
#include <utility>

#include "carrier/append_record.h"
#include "carrier/carrier_file.h"
#include "carrier/hidden_block.h"
#include "cipher/message_cipher.h"
#include "platform/file.h"
#include "support/hidden_blocks.h"

namespace veyla::carrier {

inline constexpr std::size_t kPiece = 16;

inline ByteString Ciphertext(std::size_t dataSize) {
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
    while (stallAt_ == index) std::this_thread::sleep_for(std::chrono::hours(1));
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

inline const ByteString kEarlier =
    veyla::testing::Concat({veyla::testing::kPictureStandIn, EncodeBlock(Ciphertext(3), 0)});

inline Result<void> Append(const std::filesystem::path& path, FakePieces& pieces) {
  auto file = platform::File::OpenForAppending(path);
  if (!file) return file.error();
  return AppendStreamedBlock(file.value(), pieces, 1, platform::LockWait{});
}

inline bool RecordLeft(const std::filesystem::path& path) {
  auto file = platform::File::OpenForReading(path).value();
  auto note = file.ReadNote(kAppendRecordName);
  return note && note.value().has_value();
}

}  // namespace veyla::carrier
