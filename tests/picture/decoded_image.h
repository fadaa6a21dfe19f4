#pragma once
// A decoded picture's pixels as a QImage, so that the tests read and compare them with Qt's
// colour helpers, as the JPEG writer makes them.

#include <QImage>
#include <cstring>
#include <optional>

#include "picture/decoded_picture.h"

namespace veyla::picture::testing {

struct DecodedImage {
  QImage image;
  int originalWidth = 0;
  int originalHeight = 0;
};

inline QImage ImageOf(const Pixels& pixels) {
  QImage image(pixels.Width(), pixels.Height(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < pixels.Height(); ++y) {
    std::memcpy(image.scanLine(y), pixels.Row(y), static_cast<std::size_t>(pixels.Width()) * 4);
  }
  return image;
}

// `image` as pixels; an empty value for a null image.
inline Pixels PixelsOf(const QImage& image) {
  const QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  std::optional<Pixels> pixels = Pixels::Blank(converted.width(), converted.height());
  for (int y = 0; pixels && y < converted.height(); ++y) {
    std::memcpy(pixels->Row(y), converted.constScanLine(y),
                static_cast<std::size_t>(converted.width()) * 4);
  }
  return pixels.value_or(Pixels());
}

inline std::optional<DecodedImage> AsImage(const std::optional<DecodedPicture>& picture) {
  if (!picture) return std::nullopt;
  return DecodedImage{ImageOf(picture->image), picture->originalWidth, picture->originalHeight};
}

}  // namespace veyla::picture::testing
