#include "app/commands/encrypted_pieces.h"

#include <algorithm>
#include <new>
#include <system_error>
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
  try {
    worker_ = std::thread([this] { Work(); });
  } catch (const std::system_error&) {
    // No thread to be had: NextPiece encrypts each piece itself, one core is enough.
  }
}

EncryptedPieces::~EncryptedPieces() {
  if (!worker_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (abandon_) abandon_();
  worker_.join();
}

Result<std::size_t> EncryptedPieces::Fill(Slot& slot) {
  try {
    if (slot.buffer.size() != pieceSize_) slot.buffer.assign(pieceSize_, 0);
  } catch (const std::bad_alloc&) {
    return Error{ErrorKind::OutOfMemory};
  }
  Result<std::size_t> filled = encryptor_.Next(slot.buffer);
  slot.frameLength = encryptor_.FrameLength();
  slot.firstBlock = encryptor_.FirstBlock();
  return filled;
}

void EncryptedPieces::Work() {
  for (std::size_t produced = 0;; ++produced) {
    Slot& slot = slots_[produced % kPieces];
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || !slot.filled; });
      if (stop_) return;
    }
    // The slot is the worker's alone until it is marked filled.
    Result<std::size_t> filled = Fill(slot);
    const bool last = !filled || filled.value() == 0;
    {
      const std::lock_guard lock(mutex_);
      slot.filled = std::move(filled);
    }
    changed_.notify_all();
    if (last) return;
  }
}

Result<std::span<const std::uint8_t>> EncryptedPieces::NextPiece() {
  std::unique_lock lock(mutex_);
  if (holding_) {
    slots_[(taken_ - 1) % kPieces].filled.reset();
    holding_ = false;
    changed_.notify_all();
  }
  Slot& slot = slots_[taken_ % kPieces];
  if (!worker_.joinable() && !slot.filled) slot.filled = Fill(slot);
  changed_.wait(lock, [&] { return slot.filled.has_value(); });
  const Result<std::size_t>& filled = *slot.filled;
  if (!filled) return Concerning(filled.error(), inputName_);
  frameLength_ = slot.frameLength;
  firstBlock_ = slot.firstBlock;
  // The end stays put: asked again, it is the end again.
  if (filled.value() == 0) return std::span<const std::uint8_t>();
  ++taken_;
  holding_ = true;
  return std::span<const std::uint8_t>(slot.buffer).first(filled.value());
}

std::optional<std::uint64_t> EncryptedPieces::KnownLength() const {
  return frameLength_;
}

std::array<std::uint8_t, 8> EncryptedPieces::FirstBlock() const {
  return firstBlock_;
}

}  // namespace veyla::app
