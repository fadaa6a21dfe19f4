/*
 * Computes placements and target sizes in plain ints. FitPicture centres and shrinks, DrawnSize
 * keeps that fit at least 1 × 1, and DeviceSize multiplies by the device ratio, capped at the
 * picture's own size.
 */
#include "picture/picture_fit.h"

#include <algorithm>
#include <cmath>

namespace veyla::picture {

PictureRect FitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
  int width = std::max(pictureWidth, 0);
  int height = std::max(pictureHeight, 0);
  if (width == 0 || height == 0) {
    width = 0;
    height = 0;
  } else if (width > areaWidth || height > areaHeight) {
    // Example: area 400 × 300, picture 800 × 400, factor min(0.5, 0.75) = 0.5, which gives 400 ×
    // 200 placed at (0, 50).
    const double factor = std::min(static_cast<double>(areaWidth) / pictureWidth,
                                   static_cast<double>(areaHeight) / pictureHeight);
    width = std::max(static_cast<int>(pictureWidth * factor), 0);
    height = std::max(static_cast<int>(pictureHeight * factor), 0);
  }
  return {(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

PixelSize DrawnSize(PixelSize area, PixelSize picture) {
  const PictureRect fitted = FitPicture(area.width, area.height, picture.width, picture.height);
  return {std::max(fitted.width, 1), std::max(fitted.height, 1)};
}

PixelSize DeviceSize(PixelSize drawn, PixelSize picture, double devicePixelRatio) {
  const auto side = [devicePixelRatio](int drawnSide, int pictureSide) {
    // lround rounds halves away from zero: drawn 333 at ratio 1.5 gives 499.5, which becomes 500,
    // then is capped by the picture's side.
    const auto scaled = static_cast<int>(std::lround(drawnSide * devicePixelRatio));
    return std::max(std::min(scaled, pictureSide), 1);
  };
  return {side(drawn.width, picture.width), side(drawn.height, picture.height)};
}

}  // namespace veyla::picture
