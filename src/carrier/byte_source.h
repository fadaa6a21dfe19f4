#pragma once
// Reading a few bytes here and there of something large (a carrier file, or a fuzzer's input),
// so that recognisers read only what they look at.

#include <cstdint>
#include <functional>
#include <span>

#include "common/error.h"

namespace veyla::carrier {

// Fills `into` from `offset` on; gives how many bytes there were (fewer only at the end).
using ByteSource = std::function<Result<std::size_t>(std::uint64_t offset,
                                                     std::span<std::uint8_t> into)>;

}  // namespace veyla::carrier
