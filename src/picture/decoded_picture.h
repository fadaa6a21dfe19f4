#pragma once
// A picture made ready for the picture box: already scaled to the size it is drawn at and
// turned upright. The window toolkits turn its pixels into their own image type.

#include <optional>

#include "picture/exif_orientation.h"
#include "picture/picture_fit.h"
#include "picture/pixels.h"

namespace veyla::picture {

struct DecodedPicture {
  Pixels image;           // upright, at the drawn size in device pixels (DeviceSize in
                          // picture_fit.h); never larger than the file's
  int originalWidth = 0;  // the picture's own size, upright
  int originalHeight = 0;
};

// Smooth scaling of pixels to a smaller size: each new pixel is the average of the area of the
// old picture it covers, the pixels cut by its edges counted by the share they lie inside.
// `source` at `size` (at least 1 × 1); `source` itself when it has that size already. nullopt
// when the machine has no room for the result.
std::optional<Pixels> ShrunkTo(Pixels source, PixelSize size);

// The size, as stored, that a decoder makes the picture for `area`: the upright picture's drawn
// size in device pixels, turned back as stored.
PixelSize TargetSize(PixelSize stored, PixelSize area, Orientation orientation,
                     double devicePixelRatio);

// The last step of every decoder: `decoded` (the whole picture as stored, at its own size or
// already reduced, never smaller than TargetSize) smooth-scaled to TargetSize and turned upright.
// `stored` is the picture's own size as stored. nullopt when the image cannot be made.
std::optional<DecodedPicture> ScaledForArea(Pixels decoded, PixelSize stored, PixelSize area,
                                            Orientation orientation = Orientation::Upright,
                                            double devicePixelRatio = 1.0);

}  // namespace veyla::picture
