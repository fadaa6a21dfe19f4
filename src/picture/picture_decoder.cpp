#include "picture/picture_decoder.h"

#include <utility>

#include "picture/jpeg_decoder.h"
#include "picture/system_decoder.h"

namespace veyla::picture {

std::optional<DecodedPicture> DecodePictureFile(platform::File& file, PixelSize area,
                                                double devicePixelRatio,
                                                const ToolkitReader& toolkit) {
  FileChunks chunks(file);
  if (LooksLikeJpeg(chunks.Front())) {
    return DecodeJpegForArea(file, chunks, area, JpegScaling::SmallestNotBelowDrawnSize, nullptr,
                             devicePixelRatio);
  }
  std::optional<StoredPicture> stored =
      DecodeOtherWithSystem(file, chunks, area, devicePixelRatio, toolkit);
  if (!stored || chunks.Failed()) {
    return std::nullopt;
  }
  return ScaledForArea(std::move(stored->decoded), stored->original, area, stored->orientation,
                       devicePixelRatio);
}

}  // namespace veyla::picture
