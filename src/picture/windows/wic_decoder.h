#pragma once
// The Windows Imaging Component as the system's decoder: the format is told by the file's
// content (JPEG, and whatever else the system's codecs know: PNG, BMP, GIF's first frame, TIFF,
// ICO). A file no codec recognises, or one that fails to decode, gives nullopt.
//
// Where the codec can decode straight into a smaller size (IWICBitmapSourceTransform, the JPEG
// codec's DCT scaling) the picture is decoded at the smallest such size that still covers the
// size it is made at, so memory stays near the box's size for a big photo. Without it the whole
// picture is decoded, up to kMaxDecodedBytes.

#include <wincodec.h>

#include <optional>

#include "picture/exif_orientation.h"
#include "picture/picture_fit.h"
#include "picture/pixels.h"
#include "picture/system_decoder.h"
#include "platform/file.h"

namespace veyla::picture {

// The picture `file` holds, read from its start. For a JPEG, `header` is the orientation its
// header's Exif block records, which the frame's own metadata overrides where the codec hands
// it out; without `header` the picture is shown as stored. The file is closed before this
// returns.
std::optional<StoredPicture> DecodeWithWic(platform::File& file, PixelSize area,
                                           double devicePixelRatio,
                                           std::optional<Orientation> header);

// A codec's frame as stored, reduced as above so that it still covers `target`.
std::optional<Pixels> DecodeWicSource(IWICImagingFactory& factory, IWICBitmapSource& source,
                                      PixelSize target);

}  // namespace veyla::picture
