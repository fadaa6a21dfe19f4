#pragma once
// Where a picture of w × h pixels is drawn inside the picture box's inner area of W × H.
//
// A picture that fits is drawn at its own size; a larger one is scaled down by the real factor
// min(W / w, H / h), each drawn side cut to whole pixels, so its proportions are kept and it is
// never enlarged. Either way it is centred, the half of the leftover space rounded down.
//
// Plain integers only: every front end's picture box places its picture with these.

namespace veyla::picture {

struct PixelSize {
  int width = 0;
  int height = 0;

  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct PictureRect {
  int x = 0;  // left edge, relative to the inner area
  int y = 0;  // top edge, relative to the inner area
  int width = 0;
  int height = 0;

  friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

// `areaWidth`, `areaHeight`: the inner area; `pictureWidth`, `pictureHeight`: the picture, both
// at least 1. Sizes of 0 or less give the empty rectangle at the area's centre.
PictureRect FitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

// The size a decoder scales `picture` to for `area`: the fitted size, but at least 1 × 1, so
// that a sliver cut to no pixels still has a size a scaler can produce.
PixelSize DrawnSize(PixelSize area, PixelSize picture);

// On a screen with `devicePixelRatio` device pixels to a pixel of the window, the drawn size
// in device pixels, so the picture stays as sharp as the screen allows: `drawn` times the ratio,
// rounded, but never more than the picture's own size (a small picture is not enlarged to
// fake detail it lacks) and at least 1 × 1.
PixelSize DeviceSize(PixelSize drawn, PixelSize picture, double devicePixelRatio);

}  // namespace veyla::picture
