/*
 * Decodes a picture through the Windows Imaging Component at the size it will be drawn.
 * DecodePictureFile wraps the file in a stream, DecodeStream creates the factory and takes the
 * first frame, and DecodeSourceForArea does the sizing. When the codec offers
 * IWICBitmapSourceTransform, DecodeReduced decodes straight to a smaller size, picked by
 * ReducedSize. Otherwise the full frame is used, capped at kMaxDecodedBytes. Either way a format
 * converter to premultiplied BGRA follows, plus a Fant scaler when the size still differs. Every
 * failing call ends in nullopt or a fall back to the full decode.
 */
#include "app/win32/picture_decoder.h"

#include <wrl/client.h>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "app/win32/file_stream.h"
#include "app/win32/source_transform.h"
#include "app/window/picture_fit.h"

namespace veyla::win32 {
namespace {

using Microsoft::WRL::ComPtr;

struct Size {
  UINT width = 0;
  UINT height = 0;
};

std::uint64_t BytesOf(Size size) {
  // Widened to 64 bits before multiplying, so even sizes near the int limit cannot overflow.
  return std::uint64_t{size.width} * size.height * 4;
}

// The smallest size the codec decodes to by itself that still covers `target`, tried at the
// JPEG scales 1/8, 1/4 and 1/2; nullopt when only the full size does.
std::optional<Size> ReducedSize(IWICBitmapSourceTransform& transform, Size full, Size target) {
  // Tried from the smallest scale up, so the first size that covers the target is the smallest
  // one. For example, 4000×3000 drawn at 800×600: 1/8 gives 500×375, too small, and 1/4 gives
  // 1000×750, which is returned if the codec accepts it.
  for (const UINT divisor : {8U, 4U, 2U}) {
    // Rounded up, so the reduced size never falls below the exact fraction.
    Size asked{(full.width + divisor - 1) / divisor, (full.height + divisor - 1) / divisor};
    if (asked.width < target.width || asked.height < target.height) {
      continue;
    }
    // The codec may answer with a size other than the one asked for, so cover and size are checked
    // again afterwards.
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
  // The codec may replace the pixel format with one it prefers; the bitmap is made in whatever it
  // chose, and the converter later brings it to premultiplied BGRA.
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
    // Any failure here falls back to the full decode rather than giving up, so the full path
    // decides whether the file is damaged.
    return nullptr;
  }
  return bitmap;
}

std::optional<DecodedPicture> DecodeStream(IStream& stream, int areaWidth, int areaHeight) {
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&factory))) ||
      FAILED(factory->CreateDecoderFromStream(&stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                              &decoder)) ||
      FAILED(decoder->GetFrame(0, &frame))) {
    return std::nullopt;
  }
  return DecodeSourceForArea(*factory.Get(), *frame.Get(), areaWidth, areaHeight);
}

}  // namespace

std::optional<DecodedPicture> DecodeSourceForArea(IWICImagingFactory& factory,
                                                  IWICBitmapSource& source, int areaWidth,
                                                  int areaHeight) {
  Size full;
  // A zero size is no picture, and sizes beyond int are refused because the result's fields are
  // int.
  if (FAILED(source.GetSize(&full.width, &full.height)) || full.width == 0 || full.height == 0 ||
      full.width > std::numeric_limits<int>::max() ||
      full.height > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  const int fullWidth = static_cast<int>(full.width);
  const int fullHeight = static_cast<int>(full.height);
  // A picture cut to nothing in one direction keeps one pixel; the box draws nothing of it.
  const window::PixelSize drawn =
      window::DrawnSize({areaWidth, areaHeight}, {fullWidth, fullHeight});
  const Size target{static_cast<UINT>(drawn.width), static_cast<UINT>(drawn.height)};

  ComPtr<IWICBitmapSource> start = DecodeReduced(factory, source, full, target);
  if (!start) {
    // The cap applies only to a full decode: at 256 MiB an 8192×8192 picture (exactly 256 MiB)
    // passes, while 8193×8192 is refused.
    if (BytesOf(full) > kMaxDecodedBytes) {
      return std::nullopt;
    }
    start = &source;
  }

  ComPtr<IWICFormatConverter> converter;
  if (FAILED(factory.CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(start.Get(), GUID_WICPixelFormat32bppPBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeMedianCut))) {
    return std::nullopt;
  }
  ComPtr<IWICBitmapSource> last = converter;
  Size startSize;
  if (FAILED(start->GetSize(&startSize.width, &startSize.height))) {
    return std::nullopt;
  }
  // The scaler is added only when the start size differs from the target; a picture already at the
  // drawn size is copied straight from the converter.
  if (startSize.width != target.width || startSize.height != target.height) {
    ComPtr<IWICBitmapScaler> scaler;
    if (FAILED(factory.CreateBitmapScaler(&scaler)) ||
        FAILED(scaler->Initialize(converter.Get(), target.width, target.height,
                                  WICBitmapInterpolationModeFant))) {
      return std::nullopt;
    }
    last = scaler;
  }

  DecodedPicture picture;
  picture.width = static_cast<int>(target.width);
  picture.height = static_cast<int>(target.height);
  picture.originalWidth = fullWidth;
  picture.originalHeight = fullHeight;
  picture.pixels.resize(static_cast<std::size_t>(BytesOf(target)));
  // Rows are packed at exactly 4 × width bytes, matching the layout DecodedPicture promises.
  if (FAILED(last->CopyPixels(nullptr, target.width * 4, static_cast<UINT>(picture.pixels.size()),
                              picture.pixels.data()))) {
    return std::nullopt;
  }
  return picture;
}

std::optional<DecodedPicture> DecodePictureFile(platform::File file, int areaWidth,
                                                int areaHeight) {
  ComPtr<FileStream> stream = FileStream::Create(std::move(file));
  if (!stream) {
    return std::nullopt;
  }
  std::optional<DecodedPicture> picture = DecodeStream(*stream.Get(), areaWidth, areaHeight);
  // The file is closed whether or not decoding succeeded, so it is not left open after the call
  // returns.
  stream->CloseFile();
  return picture;
}

}  // namespace veyla::win32
