#pragma once
// Smooth scaling of pixels to a smaller size: each new pixel is the average of the area of the
// old picture it covers, the pixels cut by its edges counted by the share they lie inside.

#include <optional>

#include "picture/picture_fit.h"
#include "picture/pixels.h"

namespace veyla::picture {

// `source` at `size` (at least 1 × 1); `source` itself when it has that size already. nullopt
// when the machine has no room for the result.
std::optional<Pixels> ShrunkTo(Pixels source, PixelSize size);

}  // namespace veyla::picture
