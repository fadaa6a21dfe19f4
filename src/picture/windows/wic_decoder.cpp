#include "picture/windows/wic_decoder.h"

#include <wrl/client.h>

#include <limits>
#include <utility>

#include "picture/decoded_picture.h"
#include "picture/system_decoder.h"
#include "picture/windows/file_stream.h"
#include "picture/windows/source_transform.h"

namespace veyla::picture {
namespace {

using Microsoft::WRL::ComPtr;

struct Size {
  UINT width = 0;
  UINT height = 0;
};

std::uint64_t BytesOf(Size size) {
  return std::uint64_t{size.width} * size.height * 4;
}

// The smallest size the codec decodes to by itself that still covers `target`, tried at the
// JPEG scales 1/8, 1/4 and 1/2; nullopt when only the full size does.
std::optional<Size> ReducedSize(IWICBitmapSourceTransform& transform, Size full, Size target) {
  for (const UINT divisor : {8U, 4U, 2U}) {
    Size asked{(full.width + divisor - 1) / divisor, (full.height + divisor - 1) / divisor};
    if (asked.width < target.width || asked.height < target.height) {
      continue;
    }
    if (FAILED(transform.GetClosestSize(&asked.width, &asked.height))) {
      return std::nullopt;
    }
    const bool covers = asked.width >= target.width && asked.height >= target.height;
    const bool smaller =
        asked.width <= full.width && asked.height <= full.height && BytesOf(asked) < BytesOf(full);
    if (covers && smaller) {
      return asked;
    }
  }
  return std::nullopt;
}

// The source decoded by its codec at a reduced size, held in memory; nullptr when the codec
// cannot reduce it (or fails to, in which case the full decode tells whether it is damaged).
ComPtr<IWICBitmapSource> DecodeReduced(IWICImagingFactory& factory, IWICBitmapSource& source,
                                       Size full, Size target) {
  ComPtr<IWICBitmapSourceTransform> transform;
  if (FAILED(source.QueryInterface(IID_PPV_ARGS(&transform)))) {
    return nullptr;
  }
  const std::optional<Size> size = ReducedSize(*transform.Get(), full, target);
  if (!size) {
    return nullptr;
  }
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  ComPtr<IWICBitmap> bitmap;
  if (FAILED(transform->GetClosestPixelFormat(&format)) ||
      FAILED(
          factory.CreateBitmap(size->width, size->height, format, WICBitmapCacheOnLoad, &bitmap))) {
    return nullptr;
  }
  ComPtr<IWICBitmapLock> lock;
  UINT stride = 0;
  UINT bufferSize = 0;
  BYTE* buffer = nullptr;
  if (FAILED(bitmap->Lock(nullptr, WICBitmapLockWrite, &lock)) ||
      FAILED(lock->GetStride(&stride)) || FAILED(lock->GetDataPointer(&bufferSize, &buffer)) ||
      FAILED(transform->CopyPixels(nullptr, size->width, size->height, &format,
                                   WICBitmapTransformRotate0, stride, bufferSize, buffer))) {
    return nullptr;
  }
  return bitmap;
}

// `source` as premultiplied BGRA, which on Windows' little-endian machines is the pixels' own
// layout.
std::optional<Pixels> CopiedPixels(IWICImagingFactory& factory, IWICBitmapSource& source) {
  ComPtr<IWICFormatConverter> converter;
  Size size;
  if (FAILED(source.GetSize(&size.width, &size.height)) ||
      size.width > std::numeric_limits<int>::max() ||
      size.height > std::numeric_limits<int>::max() ||
      FAILED(factory.CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(&source, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                                   nullptr, 0.0, WICBitmapPaletteTypeMedianCut))) {
    return std::nullopt;
  }
  std::optional<Pixels> pixels =
      Pixels::Blank(static_cast<int>(size.width), static_cast<int>(size.height));
  if (!pixels || FAILED(converter->CopyPixels(nullptr, size.width * 4,
                                              static_cast<UINT>(pixels->SizeInBytes()),
                                              reinterpret_cast<BYTE*>(pixels->Row(0))))) {
    return std::nullopt;
  }
  return pixels;
}

std::optional<StoredPicture> DecodeFrame(IWICImagingFactory& factory, IWICBitmapSource& frame,
                                         PixelSize area, double devicePixelRatio,
                                         Orientation orientation) {
  Size full;
  if (FAILED(frame.GetSize(&full.width, &full.height)) || full.width == 0 || full.height == 0 ||
      full.width > std::numeric_limits<int>::max() ||
      full.height > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  const PixelSize original{static_cast<int>(full.width), static_cast<int>(full.height)};
  std::optional<Pixels> pixels =
      DecodeWicSource(factory, frame, TargetSize(original, area, orientation, devicePixelRatio));
  if (!pixels) {
    return std::nullopt;
  }
  return StoredPicture{std::move(*pixels), original, orientation};
}

// The orientation the frame's metadata records (its Exif block, else its XMP packet), where the
// codec hands its metadata out; else `header`, what the Exif block read before the codec says.
Orientation FrameOrientation(IWICBitmapFrameDecode& frame, Orientation header) {
  ComPtr<IWICMetadataQueryReader> query;
  if (FAILED(frame.GetMetadataQueryReader(&query))) {
    return header;
  }
  const std::optional<std::uint16_t> value = QueryOrientation(*query.Get());
  return value ? OrientationFromTag(value) : header;
}

// The picture `file` holds, read from its start. For a JPEG, `header` is the orientation its
// header's Exif block records, which the frame's own metadata overrides where the codec hands
// it out; without `header` the picture is shown as stored. The file is closed before this
// returns.
std::optional<StoredPicture> DecodeWithWic(platform::File& file, PixelSize area,
                                           double devicePixelRatio,
                                           std::optional<Orientation> header) {
  ComPtr<FileStream> stream = FileStream::Create(std::move(file));
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  std::optional<StoredPicture> picture;
  if (stream &&
      SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_PPV_ARGS(&factory))) &&
      SUCCEEDED(factory->CreateDecoderFromStream(stream.Get(), nullptr,
                                                 WICDecodeMetadataCacheOnDemand, &decoder)) &&
      SUCCEEDED(decoder->GetFrame(0, &frame))) {
    const Orientation orientation =
        header ? FrameOrientation(*frame.Get(), *header) : Orientation::Upright;
    picture = DecodeFrame(*factory.Get(), *frame.Get(), area, devicePixelRatio, orientation);
  }
  if (stream) {
    stream->CloseFile();
  }
  return picture;
}

}  // namespace

std::optional<Pixels> DecodeWicSource(IWICImagingFactory& factory, IWICBitmapSource& source,
                                      PixelSize target) {
  Size full;
  if (FAILED(source.GetSize(&full.width, &full.height))) {
    return std::nullopt;
  }
  const Size wanted{static_cast<UINT>(target.width), static_cast<UINT>(target.height)};
  ComPtr<IWICBitmapSource> start = DecodeReduced(factory, source, full, wanted);
  if (!start) {
    if (BytesOf(full) > kMaxDecodedBytes) {
      return std::nullopt;
    }
    start = &source;
  }
  return CopiedPixels(factory, *start.Get());
}

// The JPEG pictures the DC scan reader leaves.
std::optional<StoredPicture> DecodeJpegWithSystem(platform::File& file,
                                                  Orientation headerOrientation,
                                                  const JpegRequest& request) {
  return DecodeWithWic(file, request.area, request.devicePixelRatio, headerOrientation);
}

std::optional<StoredPicture> DecodeOtherWithSystem(platform::File& file, FileChunks&,
                                                   PixelSize area, double devicePixelRatio,
                                                   const ToolkitReader&) {
  return DecodeWithWic(file, area, devicePixelRatio, std::nullopt);
}

}  // namespace veyla::picture
