#include "carrier/block_walk.h"

#include "carrier/carrier_file.h"

namespace veyla::carrier {

Result<std::optional<BlockPlace>> BlockWalk::Next() {
  const auto stopAt = [this](WalkStop why) -> Result<std::optional<BlockPlace>> {
    stopped_ = true;
    stop_ = why;
    return std::optional<BlockPlace>();
  };
  if (stopped_) return std::optional<BlockPlace>();
  if (end_ == 0) return stopAt(WalkStop::StartOfFile);
  auto tail = ReadTail(file_, end_);
  if (!tail) return tail.error();
  if (!HasMarker(tail.value())) return stopAt(WalkStop::NoTrailer);
  const Trailer trailer = ParseTrailer(tail.value());
  const std::optional<std::uint64_t> start = BlockStart(trailer, end_);
  if (!start) return stopAt(WalkStop::LengthMisfit);
  end_ = *start;
  return std::optional<BlockPlace>(BlockPlace{end_, trailer});
}

}  // namespace veyla::carrier
