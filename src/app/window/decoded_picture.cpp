/*
 * Prepares a decoded picture for the picture box: sizes are worked out on the upright picture,
 * then turned back to stored order, so a decoder can scale before it turns. TargetSize gives the
 * stored-order size a decoder aims at. ScaledForArea scales to that size and then calls
 * TurnedUpright, so only the small image is ever turned.
 */
#include "app/window/decoded_picture.h"

#include <QTransform>
#include <utility>

namespace veyla::window {
namespace {

// Width and height exchanged; applied twice it gives the original size back, which TargetSize
// relies on.
PixelSize Swapped(PixelSize size) {
  return {size.height, size.width};
}

}  // namespace

PixelSize UprightSize(PixelSize stored, Orientation orientation) {
  return SwapsSides(orientation) ? Swapped(stored) : stored;
}

// One case per Orientation. The four that turn by a quarter swap the image's sides, matching
// SwapsSides.
QImage TurnedUpright(const QImage& stored, Orientation orientation) {
  const QTransform clockwise = QTransform().rotate(90);
  switch (orientation) {
    case Orientation::Upright:
      return stored;
    case Orientation::MirrorHorizontally:
      return stored.mirrored(true, false);
    case Orientation::Rotate180:
      return stored.mirrored(true, true);
    case Orientation::MirrorVertically:
      return stored.mirrored(false, true);
    case Orientation::Transpose:
      return stored.mirrored(false, true).transformed(clockwise);
    case Orientation::RotateClockwise:
      return stored.transformed(clockwise);
    case Orientation::Transverse:
      return stored.mirrored(true, false).transformed(clockwise);
    case Orientation::RotateAnticlockwise:
      return stored.transformed(QTransform().rotate(270));
  }
  // Reached only for a value outside the named enumerators; the image comes back unchanged.
  return stored;
}

// Fitting and device scaling work on the upright size, and the result is swapped back. For
// example, with RotateClockwise, an upright result of 300×400 device pixels gives a target of
// 400×300 as stored.
PixelSize TargetSize(PixelSize stored, PixelSize area, Orientation orientation,
                     double devicePixelRatio) {
  const PixelSize original = UprightSize(stored, orientation);
  const PixelSize drawn = DrawnSize(area, original);
  return UprightSize(DeviceSize(drawn, original, devicePixelRatio), orientation);
}

std::optional<DecodedPicture> ScaledForArea(QImage decoded, PixelSize stored, PixelSize area,
                                            Orientation orientation, double devicePixelRatio) {
  const PixelSize original = UprightSize(stored, orientation);
  // Scaled while still as stored, so that only the small image is turned.
  const PixelSize target = TargetSize(stored, area, orientation, devicePixelRatio);
  const QSize size(target.width, target.height);
  // An image already at the target size is used as it is.
  if (decoded.size() != size) {
    // The target already has its final proportions, so IgnoreAspectRatio lands on exactly that
    // size.
    decoded = decoded.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  DecodedPicture picture;
  picture.originalWidth = original.width;
  picture.originalHeight = original.height;
  picture.image = TurnedUpright(decoded, orientation);
  // A null input or a failed transform gives a null image, reported as no picture.
  if (picture.image.isNull()) {
    return std::nullopt;
  }
  return picture;
}

}  // namespace veyla::window
