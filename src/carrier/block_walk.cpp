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
  ByteString tail(end_ >= kTrailerSize ? kTrailerSize : 0);
  if (!tail.empty()) {
    auto got = read_(end_ - kTrailerSize, tail);
    if (!got) return got.error();
    tail.resize(got.value());
  }
  if (!HasMarker(tail)) return stopAt(WalkStop::NoTrailer);
  const Trailer trailer = ParseTrailer(tail);
  const std::optional<std::uint64_t> start = BlockStart(trailer, end_);
  if (!start) return stopAt(WalkStop::LengthMisfit);
  end_ = *start;
  return std::optional<BlockPlace>(BlockPlace{end_, trailer});
}

}  // namespace veyla::carrier
