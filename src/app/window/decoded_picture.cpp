#include "app/window/decoded_picture.h"

#include <utility>

namespace veyla::window {

std::optional<DecodedPicture> ScaledForArea(QImage decoded, PixelSize original, PixelSize area) {
  const PixelSize drawn = DrawnSize(area, original);
  const QSize size(drawn.width, drawn.height);
  DecodedPicture picture;
  picture.originalWidth = original.width;
  picture.originalHeight = original.height;
  picture.image = decoded.size() == size
                      ? std::move(decoded)
                      : decoded.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (picture.image.isNull()) {
    return std::nullopt;
  }
  return picture;
}

}  // namespace veyla::window
