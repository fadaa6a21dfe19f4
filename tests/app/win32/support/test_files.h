#pragma once
// Pictures for the window's tests on Windows, made with the system's own JPEG encoder (the
// folders and whole-file reads and writes are tests/support's).

#include <cstdint>
#include <functional>

#include "common/byte_string.h"

namespace veyla::win32::testing {

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};
using PixelAt = std::function<Colour(int x, int y)>;

// A colour JPEG of `width` × `height` pixels, made by the Windows Imaging Component.
ByteString MakeJpeg(int width, int height, const PixelAt& pixel);
ByteString MakeJpeg(int width, int height, Colour flat);

// A picture with detail everywhere (the colours run across both directions).
Colour DetailedPixel(int x, int y);

}  // namespace veyla::win32::testing
