#pragma once
// A picture made ready for the picture box: already scaled to the size it is drawn at.

#include <QImage>
#include <optional>

#include "app/window/exif_orientation.h"
#include "app/window/picture_fit.h"

namespace veyla::window {

struct DecodedPicture {
  QImage image;           // upright, at the drawn size in device pixels (DeviceSize in
                          // picture_fit.h); never larger than the file's
  int originalWidth = 0;  // the picture's own size, upright
  int originalHeight = 0;
};

// The largest picture a decoder builds before scaling it to the drawn size, in bytes. A file
// that would need more (a forged or absurd size) is treated as no picture.
inline constexpr qsizetype kMaxDecodedBytes = qsizetype{256} * 1024 * 1024;

// The size, as stored, that a decoder makes the picture for `area`: the upright picture's drawn
// size in device pixels, turned back as stored.
PixelSize TargetSize(PixelSize stored, PixelSize area, Orientation orientation,
                     double devicePixelRatio);

// The last step of every decoder: `decoded` (the whole picture as stored, at its own size or
// already reduced) scaled to TargetSize and turned upright. `stored` is the picture's own size
// as stored. nullopt when the image cannot be made.
std::optional<DecodedPicture> ScaledForArea(QImage decoded, PixelSize stored, PixelSize area,
                                            Orientation orientation = Orientation::Upright,
                                            double devicePixelRatio = 1.0);

// The picture's own size once it is upright.
PixelSize UprightSize(PixelSize stored, Orientation orientation);

// `stored` turned upright.
QImage TurnedUpright(const QImage& stored, Orientation orientation);

}  // namespace veyla::window
