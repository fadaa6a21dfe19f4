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

// A codec's frame as stored, reduced as above so that it still covers `target`.
std::optional<Pixels> DecodeWicSource(IWICImagingFactory& factory, IWICBitmapSource& source,
                                      PixelSize target);

// The orientation value a frame's metadata records (wic_tag_reader.cpp): the Exif Orientation
// tag of the first directory, else XMP's tiff:Orientation; nullopt when neither is there. What
// it means is decided by the caller (exif_orientation.h).
std::optional<std::uint16_t> QueryOrientation(IWICMetadataQueryReader& reader);

}  // namespace veyla::picture
