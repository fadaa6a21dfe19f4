#include "cipher/frame_encryptor.h"

#include <algorithm>
#include <utility>

#include "cipher/des.h"
#include "cipher/message_cipher.h"
#include "common/bytes.h"

namespace veyla::cipher {

namespace {

Error InputChanged() {
  return Error{ErrorKind::Io, 0, "read (the input changed while it was read)"};
}

void StoreLengthWord(std::span<std::uint8_t> frameStart, std::uint64_t length) {
  StoreLeInt32(frameStart.first<kLengthWordSize>(), static_cast<std::int32_t>(length));
}

}  // namespace

FrameEncryptor::FrameEncryptor(DataSource source, std::optional<std::size_t> dataLength,
                               std::string_view password)
    : source_(std::move(source)), expectedLength_(dataLength), password_(password) {
  if (dataLength) frameLength_ = FrameSize(*dataLength);
}

Result<std::size_t> FrameEncryptor::FillData(std::span<std::uint8_t> room) {
  auto got = source_(room);
  if (!got) return got.error();
  dataSeen_ += got.value();
  if (dataSeen_ > kLongestMessage) return Error{ErrorKind::MessageTooLarge};
  if (expectedLength_ && dataSeen_ > *expectedLength_) return InputChanged();
  return got;
}

Result<void> FrameEncryptor::EndData() {
  dataEnded_ = true;
  if (dataSeen_ == 0) return Error{ErrorKind::EmptyMessage};
  if (expectedLength_ && dataSeen_ != *expectedLength_) return InputChanged();
  frameLength_ = FrameSize(static_cast<std::size_t>(dataSeen_));
  return {};
}

Result<std::size_t> FrameEncryptor::Next(std::span<std::uint8_t> piece) {
  if (complete_) return std::size_t{0};
  // A failure below abandons the frame; only success lets the next call go on.
  complete_ = true;
  if (expectedLength_ && !frameLength_) {
    return Error{*expectedLength_ == 0 ? ErrorKind::EmptyMessage : ErrorKind::MessageTooLarge};
  }
  const bool first = !started_;
  started_ = true;
  std::size_t filled = 0;
  if (first) {
    StoreLengthWord(piece, expectedLength_.value_or(0));
    filled = kLengthWordSize;
  }
  auto got = FillData(piece.subspan(filled));
  if (!got) return got.error();
  filled += got.value();
  if (filled < piece.size()) {
    if (auto ended = EndData(); !ended) return ended.error();
    if (first) StoreLengthWord(piece, dataSeen_);
    const std::size_t padded = (filled + kBlockSize - 1) / kBlockSize * kBlockSize;
    std::fill(piece.begin() + static_cast<std::ptrdiff_t>(filled),
              piece.begin() + static_cast<std::ptrdiff_t>(padded), std::uint8_t{0});
    filled = padded;
  }
  if (first) std::copy_n(piece.begin(), kBlockSize, plainFirst_.begin());
  CryptBlocks(piece.first(filled), password_, CipherDirection::Encrypt);
  if (first) std::copy_n(piece.begin(), kBlockSize, firstBlock_.begin());
  if (dataEnded_ && !first) {
    StoreLengthWord(plainFirst_, dataSeen_);
    firstBlock_ = plainFirst_;
    CryptBlocks(firstBlock_, password_, CipherDirection::Encrypt);
  }
  complete_ = dataEnded_;
  return filled;
}

}  // namespace veyla::cipher
