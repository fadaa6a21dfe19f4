/*
 * Builds JPEG bytes in memory with the Windows Imaging Component: a factory makes a JPEG encoder
 * that writes into a memory stream, one 24-bit frame is filled from a per-pixel colour callback,
 * and once frame and encoder are committed the stream's contents are copied out. CoCreateInstance
 * needs COM initialised on the calling thread. The flat-colour overload and DetailedPixel both
 * feed this same path.
 */
#include "test_files.h"

#include <wincodec.h>
#include <windows.h>
#include <wrl/client.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace veyla::win32::testing {
namespace {

using Microsoft::WRL::ComPtr;

// Any failed HRESULT becomes a runtime_error naming the step, so the test stops there rather than
// going on with a missing picture.
void Check(HRESULT result, const char* step) {
  if (FAILED(result)) {
    throw std::runtime_error(std::string("the test picture could not be made: ") + step);
  }
}

}  // namespace

ByteString MakeJpeg(int width, int height, const PixelAt& pixel) {
  ComPtr<IWICImagingFactory> factory;
  Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                         IID_PPV_ARGS(&factory)),
        "factory");
  ComPtr<IStream> memory;
  Check(CreateStreamOnHGlobal(nullptr, TRUE, &memory), "stream");
  ComPtr<IWICBitmapEncoder> encoder;
  Check(factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, &encoder), "encoder");
  Check(encoder->Initialize(memory.Get(), WICBitmapEncoderNoCache), "encoder");
  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> options;
  Check(encoder->CreateNewFrame(&frame, &options), "frame");
  Check(frame->Initialize(options.Get()), "frame");
  const auto w = static_cast<UINT>(width);
  const auto h = static_cast<UINT>(height);
  Check(frame->SetSize(w, h), "size");
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  Check(frame->SetPixelFormat(&format), "format");
  // Each row is padded to a multiple of four bytes: width 5 gives 15 bytes, so the stride is 16.
  const UINT stride = (w * 3 + 3) / 4 * 4;
  std::vector<BYTE> pixels(std::size_t{stride} * h);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Colour colour = pixel(x, y);
      // Pixel (x, y) starts at y * stride + x * 3, and its bytes are stored blue, green, red, as
      // 24bppBGR requires.
      BYTE* at = &pixels[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3];
      at[0] = colour.blue;
      at[1] = colour.green;
      at[2] = colour.red;
    }
  }
  Check(frame->WritePixels(h, stride, static_cast<UINT>(pixels.size()), pixels.data()), "pixels");
  // The frame is committed before the encoder, the order the encoder expects.
  Check(frame->Commit(), "commit");
  Check(encoder->Commit(), "commit");

  // After the commit, the stream's size is the length of the finished file.
  STATSTG stat{};
  Check(memory->Stat(&stat, STATFLAG_NONAME), "stat");
  ByteString bytes(static_cast<std::size_t>(stat.cbSize.QuadPart));
  const LARGE_INTEGER start{};
  // Writing left the stream's position at its end, so it is moved back to the start before
  // reading.
  Check(memory->Seek(start, STREAM_SEEK_SET, nullptr), "seek");
  ULONG read = 0;
  Check(memory->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read), "read");
  // Trimmed to the bytes actually read.
  bytes.resize(read);
  return bytes;
}

ByteString MakeJpeg(int width, int height, Colour flat) {
  return MakeJpeg(width, height, [flat](int, int) { return flat; });
}

// The casts wrap modulo 256, so the colours repeat rather than saturate: x = 40 gives red 280,
// which becomes 24.
Colour DetailedPixel(int x, int y) {
  return {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 5),
          static_cast<std::uint8_t>((x + y) * 3)};
}

}  // namespace veyla::win32::testing
