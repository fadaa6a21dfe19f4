#pragma once
// The picture box's picture as Qt draws it: the picture room's pixels (picture/picture_decoder.h)
// turned into a QImage, and Qt's own readers for the formats besides JPEG.

#include <QImage>
#include <QSize>
#include <optional>

#include "platform/file.h"

namespace veyla::window {

struct ShownPicture {
  QImage image;           // upright, at the drawn size in device pixels
  int originalWidth = 0;  // the picture's own size, upright
  int originalHeight = 0;
};

// The picture `file` holds, made for an inner area of `area` on a screen with
// `devicePixelRatio` device pixels to each of the window's; nullopt for no picture.
std::optional<ShownPicture> DecodeShownPicture(platform::File& file, QSize area,
                                               double devicePixelRatio = 1.0);

}  // namespace veyla::window
