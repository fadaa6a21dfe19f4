#include "carrier/block_walk.h"

namespace veyla::carrier {

Result<std::optional<BlockPlace>> BlockWalk::Next() {
  const auto stopAt = [this](WalkStop why) -> Result<std::optional<BlockPlace>> {
    stopped_ = true;
    stop_ = why;
    return std::optional<BlockPlace>();
  };
  if (stopped_) return std::optional<BlockPlace>();
  if (end_ == 0) return stopAt(WalkStop::StartOfFile);
  if (end_ < kTrailerSize) return stopAt(WalkStop::NoTrailer);

  ByteString tail(kTrailerSize);
  auto got = file_.ReadAt(end_ - kTrailerSize, tail);
  if (!got) return got.error();
  tail.resize(got.value());
  if (!HasMarker(tail)) return stopAt(WalkStop::NoTrailer);
  const Trailer trailer = ParseTrailer(tail);
  if (trailer.cipherLength < 0 ||
      static_cast<std::uint64_t>(trailer.cipherLength) > end_ - kTrailerSize) {
    return stopAt(WalkStop::LengthMisfit);
  }
  end_ -= kTrailerSize + static_cast<std::uint64_t>(trailer.cipherLength);
  return std::optional<BlockPlace>(BlockPlace{end_, trailer});
}

}  // namespace veyla::carrier
