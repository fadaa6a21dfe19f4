#pragma once
// Turns a picture file into the picture the picture box draws, through the Windows Imaging
// Component: the format is told by the file's content (JPEG, and whatever else the system's
// codecs know: PNG, BMP, GIF's first frame, TIFF, ICO). A file no codec recognises, or one
// that fails to decode, gives nullopt.
//
// Where the codec can decode straight into a smaller size (IWICBitmapSourceTransform, the
// JPEG codec's DCT scaling) the picture is decoded at the smallest such size that is still
// at least the drawn size, so memory stays near the box's size for a big photo; the rest of
// the way is scaled. Without it the whole picture is decoded, up to kMaxDecodedBytes.

#include <wincodec.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/file.h"

namespace veyla::win32 {

struct DecodedPicture {
  // Premultiplied BGRA, rows top-down, 4 * width bytes each, at the drawn size
  // (app/window/picture_fit.h); never larger than the picture's own size.
  std::vector<std::uint8_t> pixels;
  int width = 0;
  int height = 0;
  int originalWidth = 0;  // the picture's own size, as the file gives it
  int originalHeight = 0;
};

// The largest picture decoded before it is scaled to the drawn size, in bytes. A file that
// would need more (a forged or absurd size) is treated as no picture, as on Linux.
inline constexpr std::uint64_t kMaxDecodedBytes = std::uint64_t{256} * 1024 * 1024;

// `file` is read from its start. `areaWidth` × `areaHeight`: the picture box's inner area.
std::optional<DecodedPicture> DecodePictureFile(platform::File file, int areaWidth, int areaHeight);

// The same from any bitmap source (a codec's frame).
std::optional<DecodedPicture> DecodeSourceForArea(IWICImagingFactory& factory,
                                                  IWICBitmapSource& source, int areaWidth,
                                                  int areaHeight);

}  // namespace veyla::win32
