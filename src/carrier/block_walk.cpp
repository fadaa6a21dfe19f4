/*
 * Walks a carrier's blocks from end_ back towards the start: each Next reads a window of up to
 * 4096 bytes ending at end_ only when the cached one no longer holds the trailer there, then
 * checks its marker and moves end_ to the block's start.
 */
#include "carrier/block_walk.h"

#include <algorithm>

namespace veyla::carrier {

Result<std::optional<BlockPlace>> BlockWalk::Next() {
  const auto stopAt = [this](WalkStop why) -> Result<std::optional<BlockPlace>> {
    stopped_ = true;
    stop_ = why;
    return std::optional<BlockPlace>();
  };
  // Once stopped, end_ and stop_ stay put, and every later call gives none.
  if (stopped_) return std::optional<BlockPlace>();
  if (end_ == 0) return stopAt(WalkStop::StartOfFile);
  if (!WindowHoldsTrailer()) {
    windowFrom_ = end_ - std::min<std::uint64_t>(end_, kWindow);
    window_.resize(static_cast<std::size_t>(end_ - windowFrom_));
    auto got = read_(windowFrom_, window_);
    if (!got) return got.error();
    window_.resize(got.value());
  }
  // Shorter than a trailer, or cut short by the end of what could be read: no trailer ends here.
  if (!WindowHoldsTrailer()) return stopAt(WalkStop::NoTrailer);
  const auto last = window_.begin() + static_cast<std::ptrdiff_t>(end_ - windowFrom_);
  const ByteString tail(last - kTrailerSize, last);
  if (!HasMarker(tail)) return stopAt(WalkStop::NoTrailer);
  const Trailer trailer = ParseTrailer(tail);
  const std::optional<std::uint64_t> start = BlockStart(trailer, end_);
  if (!start) return stopAt(WalkStop::LengthMisfit);
  end_ = *start;
  return std::optional<BlockPlace>(BlockPlace{end_, trailer});
}

}  // namespace veyla::carrier
