#pragma once
// The picture at one eighth of its size in each direction from the DC coefficients alone: one
// pixel per 8 × 8 block of the most finely sampled component, as libjpeg draws it at scale 1/8
// from the same coefficients. Each value is what libjpeg's 1 × 1 inverse DCT makes of the
// coefficient (dequantised, divided by 8, clamped the same way); a component sampled more
// coarsely is repeated over the pixels it covers; YCbCr becomes RGB through libjpeg's
// fixed-point formulas. One component is grey, three are YCbCr.

#include <optional>

#include "picture/jpeg_dc_frame.h"
#include "picture/pixels.h"

namespace veyla::picture {

// Opaque pixels, EighthWidth() × EighthHeight(); nullopt when they cannot be made. Every
// component must have its quantiser.
std::optional<Pixels> DcPicture(const DcFrame& frame);

}  // namespace veyla::picture
