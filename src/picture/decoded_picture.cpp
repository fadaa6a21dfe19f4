#include "picture/decoded_picture.h"

#include <utility>

#include "picture/pixel_scaling.h"

namespace veyla::picture {
namespace {

// Where the upright picture's pixel (x, y) sits in the stored one of `width` × `height`.
struct StoredPoint {
  int x = 0;
  int y = 0;
};

StoredPoint StoredPointOf(int x, int y, int width, int height, Orientation orientation) {
  switch (orientation) {
    case Orientation::Upright:
      break;
    case Orientation::MirrorHorizontally:
      return {width - 1 - x, y};
    case Orientation::Rotate180:
      return {width - 1 - x, height - 1 - y};
    case Orientation::MirrorVertically:
      return {x, height - 1 - y};
    case Orientation::Transpose:
      return {y, x};
    case Orientation::RotateClockwise:
      return {y, height - 1 - x};
    case Orientation::Transverse:
      return {width - 1 - y, height - 1 - x};
    case Orientation::RotateAnticlockwise:
      return {width - 1 - y, x};
  }
  return {x, y};
}

// The picture's own size once it is upright.
PixelSize UprightSize(PixelSize stored, Orientation orientation) {
  return SwapsSides(orientation) ? PixelSize{stored.height, stored.width} : stored;
}

// `stored` turned upright; nullopt when the machine has no room for it.
std::optional<Pixels> TurnedUpright(const Pixels& stored, Orientation orientation) {
  if (orientation == Orientation::Upright) {
    return stored;
  }
  const PixelSize upright = UprightSize({stored.Width(), stored.Height()}, orientation);
  std::optional<Pixels> turned = Pixels::Blank(upright.width, upright.height);
  if (!turned) {
    return std::nullopt;
  }
  for (int y = 0; y < upright.height; ++y) {
    std::uint32_t* row = turned->Row(y);
    for (int x = 0; x < upright.width; ++x) {
      const StoredPoint from = StoredPointOf(x, y, stored.Width(), stored.Height(), orientation);
      row[x] = stored.At(from.x, from.y);
    }
  }
  return turned;
}

}  // namespace

PixelSize TargetSize(PixelSize stored, PixelSize area, Orientation orientation,
                     double devicePixelRatio) {
  const PixelSize original = UprightSize(stored, orientation);
  const PixelSize drawn = DrawnSize(area, original);
  return UprightSize(DeviceSize(drawn, original, devicePixelRatio), orientation);
}

std::optional<DecodedPicture> ScaledForArea(Pixels decoded, PixelSize stored, PixelSize area,
                                            Orientation orientation, double devicePixelRatio) {
  const PixelSize original = UprightSize(stored, orientation);
  // Scaled while still as stored, so that only the small image is turned.
  const PixelSize target = TargetSize(stored, area, orientation, devicePixelRatio);
  std::optional<Pixels> scaled = ShrunkTo(std::move(decoded), target);
  std::optional<Pixels> upright = scaled ? TurnedUpright(*scaled, orientation) : std::nullopt;
  if (!upright) {
    return std::nullopt;
  }
  return DecodedPicture{std::move(*upright), original.width, original.height};
}

}  // namespace veyla::picture
