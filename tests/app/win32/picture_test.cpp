// The picture box on Windows: pictures decoded by the system's codecs and fitted into the
// inner area, reduced by the codec where it can (a fake codec shows which size was asked
// for), carriers shown as the pictures they hold, anything else shown as nothing; the file
// stream the codecs read through.

#include <gtest/gtest.h>
#include <wincodec.h>
#include <windows.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/win32/drawn_controls.h"
#include "picture/decoded_picture.h"
#include "picture/picture_decoder.h"
#include "picture/windows/file_stream.h"
#include "picture/windows/source_transform.h"
#include "picture/windows/wic_decoder.h"
#include "platform/windows/wide_text.h"
#include "support/oriented_pictures.h"
#include "support/scratch_dir.h"
#include "support/test_files.h"
#include "support/whole_files.h"
#include "support/window_harness.h"

namespace veyla::win32::testing {
namespace {

using platform::windows::Utf8FromUtf16;

using Microsoft::WRL::ComPtr;
using picture::DecodedPicture;
using picture::FileStream;
using picture::Pixels;
using veyla::testing::ReadFileBytes;
using veyla::testing::ScratchDir;
using veyla::testing::WriteFileBytes;

// Each call makes a new WIC factory through COM, which must already be initialised on this thread.
// EXPECT is used because the function returns a value; on failure the result is a null pointer.
ComPtr<IWICImagingFactory> Factory() {
  ComPtr<IWICImagingFactory> factory;
  EXPECT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                            IID_PPV_ARGS(&factory)));
  return factory;
}

// Returns nullopt when the file cannot be opened. Otherwise it returns whatever DecodePictureFile
// gives for a picture fitted into width × height. The 392 × 192 default is the area size the other
// tests assume.
std::optional<DecodedPicture> DecodeFile(const std::filesystem::path& path, int width = 392,
                                         int height = 192) {
  auto file = platform::File::OpenForReading(path);
  if (!file) return std::nullopt;
  return picture::DecodePictureFile(file.value(), {width, height});
}

// The pixel at (x, y) as red, green, blue.
Colour PixelOf(const Pixels& pixels, int x, int y) {
  // The packed value has red in bits 16–23, green in 8–15 and blue in 0–7; the top byte is
  // dropped. For example, 0x00C85A1E gives red 200, green 90, blue 30.
  const std::uint32_t value = pixels.At(x, y);
  return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value)};
}

// A codec's frame decoded as it would be for the 392 × 192 area: reduced by the codec where it
// can, the rest of the way left to the scaling every decoder shares.
std::optional<Pixels> DecodeFrame(IWICBitmapSource& frame) {
  UINT width = 0;
  UINT height = 0;
  EXPECT_HRESULT_SUCCEEDED(frame.GetSize(&width, &height));
  // The target is the drawn size for an upright picture at scale 1.0. DecodeWicSource decides from
  // it whether to ask the frame for a reduced size.
  const picture::PixelSize target =
      picture::TargetSize({static_cast<int>(width), static_cast<int>(height)}, {392, 192},
                          picture::Orientation::Upright, 1.0);
  // The temporary factory ComPtr lives until the end of this full expression, so the reference
  // passed in stays valid for the whole decode.
  return picture::DecodeWicSource(*Factory().Get(), frame, target);
}

// A tolerance of 12 per channel absorbs JPEG's lossy colours. The fake frame's exact bytes allow a
// tolerance of 0.
bool Near(Colour actual, Colour expected, int tolerance = 12) {
  return std::abs(actual.red - expected.red) <= tolerance &&
         std::abs(actual.green - expected.green) <= tolerance &&
         std::abs(actual.blue - expected.blue) <= tolerance;
}

// A frame as a codec offers it: a virtual picture of one colour, of any size, that can also
// be decoded straight into a reduced size by 1/2, 1/4 or 1/8. It records what was asked.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class FakeFrame final : public IWICBitmapSource, public IWICBitmapSourceTransform {
 public:
  // reduces decides whether the frame also offers IWICBitmapSourceTransform, the interface through
  // which a decoder asks for a reduced size.
  FakeFrame(UINT width, UINT height, bool reduces)
      : width_(width), height_(height), reduces_(reduces) {}

  // The transform interface is handed out only when reduces_ is set. Without it, a decoder can
  // only copy whole frames through the first CopyPixels.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IWICBitmapSource)) {
      *object = static_cast<IWICBitmapSource*>(this);
    } else if (iid == __uuidof(IWICBitmapSourceTransform) && reduces_) {
      *object = static_cast<IWICBitmapSourceTransform*>(this);
    } else {
      *object = nullptr;
      // *object is set to null before E_NOINTERFACE, as COM requires of a failed QueryInterface.
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  // Lives on the test's stack; COM's counting is not needed.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  // The counts never reach zero and nothing is deleted; the frame's stack lifetime is all that
  // matters.
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE GetSize(UINT* width, UINT* height) override {
    *width = width_;
    *height = height_;
    return S_OK;
  }
  // 32bppBGR stores each pixel as blue, green, red and one unused byte, which is the order Fill
  // writes.
  HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* format) override {
    *format = GUID_WICPixelFormat32bppBGR;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetResolution(double* x, double* y) override {
    *x = *y = 96.0;
    return S_OK;
  }
  // A 32-bit format has no palette to copy.
  HRESULT STDMETHODCALLTYPE CopyPalette(IWICPalette*) override {
    return WINCODEC_ERR_PALETTEUNAVAILABLE;
  }
  // The plain copy counts itself in fullCopies. A null rect means the whole frame.
  HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT stride, UINT size,
                                       BYTE* buffer) override {
    ++fullCopies;
    const UINT rows = rect != nullptr ? static_cast<UINT>(rect->Height) : height_;
    const UINT columns = rect != nullptr ? static_cast<UINT>(rect->Width) : width_;
    Fill(columns, rows, stride, size, buffer);
    return S_OK;
  }

  // The reduced copy records the asked size before anything else, so even a refused request shows
  // up in reducedCopies. Any format other than 32bppBGR is refused.
  HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect*, UINT width, UINT height,
                                       WICPixelFormatGUID* format, WICBitmapTransformOptions,
                                       UINT stride, UINT size, BYTE* buffer) override {
    reducedCopies.push_back({width, height});
    if (*format != GUID_WICPixelFormat32bppBGR) return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    Fill(width, height, stride, size, buffer);
    return S_OK;
  }
  // Sizes round up: a 1001-wide frame halves to 501. With a 1000 × 500 frame and 400 × 300 asked,
  // the full size and 500 × 250 are too wide, and 250 × 125 fits and is given. When nothing fits,
  // the 1/8 size is given even though it is larger than asked.
  HRESULT STDMETHODCALLTYPE GetClosestSize(UINT* width, UINT* height) override {
    // The largest of full, 1/2, 1/4, 1/8 that is not larger than asked (the full size at most).
    for (const UINT divisor : {1U, 2U, 4U, 8U}) {
      const UINT w = (width_ + divisor - 1) / divisor;
      const UINT h = (height_ + divisor - 1) / divisor;
      if ((w <= *width && h <= *height) || divisor == 8) {
        *width = w;
        *height = h;
        return S_OK;
      }
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetClosestPixelFormat(WICPixelFormatGUID* format) override {
    *format = GUID_WICPixelFormat32bppBGR;
    return S_OK;
  }
  // Only Rotate0 is reported as supported, so the frame never turns or flips a picture itself.
  HRESULT STDMETHODCALLTYPE DoesSupportTransform(WICBitmapTransformOptions transform,
                                                 BOOL* supported) override {
    *supported = transform == WICBitmapTransformRotate0;
    return S_OK;
  }

  // fullCopies counts whole-frame copies; reducedCopies holds the width and height of each reduced
  // request, in order.
  int fullCopies = 0;
  std::vector<std::pair<UINT, UINT>> reducedCopies;

 private:
  // Each pixel gets the bytes 30, 90, 200, 255. Read as BGR, that is red 200, green 90, blue 30,
  // the same colour as Colour{200, 90, 30} in the JPEG tests.
  static void Fill(UINT columns, UINT rows, UINT stride, UINT size, BYTE* buffer) {
    for (UINT y = 0; y < rows; ++y) {
      for (UINT x = 0; x < columns; ++x) {
        const std::size_t at = std::size_t{y} * stride + std::size_t{x} * 4;
        // Filling stops at the first pixel that would run past size bytes, so a short buffer is
        // never overrun.
        if (at + 4 > size) return;
        buffer[at] = 30;  // blue
        buffer[at + 1] = 90;
        buffer[at + 2] = 200;  // red
        buffer[at + 3] = 255;
      }
    }
  }

  UINT width_;
  UINT height_;
  bool reduces_;
};
#pragma GCC diagnostic pop

// 200 × 100 fits and is not enlarged. For 1600 × 1200 the height limits the scale: 192 / 1200 =
// 0.16 gives 256 × 192. For 800 × 100 the width limits it: 392 / 800 = 0.49 gives 392 × 49. 392 ×
// 192 fills the area exactly.
TEST(PictureDecoderTest, FittedIntoTheAreaAtTheDrawnSize) {
  struct Case {
    int width, height;            // the picture's
    int drawnWidth, drawnHeight;  // in the 392 × 192 area
  };
  ScratchDir folder;
  for (const Case& test : {Case{200, 100, 200, 100}, Case{1600, 1200, 256, 192},
                           Case{800, 100, 392, 49}, Case{392, 192, 392, 192}}) {
    SCOPED_TRACE(std::to_string(test.width) + "x" + std::to_string(test.height));
    // One solid colour, so the centre pixel can be checked whatever the scaling.
    WriteFileBytes(folder / "p.jpg", MakeJpeg(test.width, test.height, Colour{200, 90, 30}));
    const auto picture = DecodeFile(folder / "p.jpg");
    ASSERT_TRUE(picture);
    // originalWidth and originalHeight keep the file's own size, while image holds the drawn size.
    EXPECT_EQ(picture->originalWidth, test.width);
    EXPECT_EQ(picture->originalHeight, test.height);
    EXPECT_EQ(picture->image.Width(), test.drawnWidth);
    EXPECT_EQ(picture->image.Height(), test.drawnHeight);
    EXPECT_TRUE(
        Near(PixelOf(picture->image, test.drawnWidth / 2, test.drawnHeight / 2), {200, 90, 30}));
  }
}

// Converts the colour support code gives for a quadrant letter into this file's Colour.
Colour QuadrantColour(char letter) {
  const auto colour = veyla::testing::ColourOfQuadrant(letter);
  return {colour.red, colour.green, colour.blue};
}

// A camera's photo stands upright as its Exif block records, with the same pictures and
// answers as on Linux (support/oriented_pictures.h): stored 40 × 20 with red, green, blue and
// yellow quadrants; the corners give the quadrants as seen. A value outside 1..8, a damaged
// block or none shows the picture as stored.
TEST(PictureDecoderTest, TurnsUprightAsTheCameraRecorded) {
  ScratchDir folder;
  const ByteString stored = MakeJpeg(40, 20, [](int x, int y) {
    return QuadrantColour(veyla::testing::StoredQuadrant(x, y, 40, 20));
  });
  for (const veyla::testing::OrientationCase& test : veyla::testing::OrientationCases()) {
    SCOPED_TRACE(test.name);
    WriteFileBytes(folder / "turned.jpg",
                   test.app1.empty() ? stored : veyla::testing::WithApp1(stored, test.app1));
    const auto picture = DecodeFile(folder / "turned.jpg");
    ASSERT_TRUE(picture);
    // The tall cases are the orientations that swap the axes, so 40 × 20 as stored stands as 20 ×
    // 40.
    const int width = test.tall ? 20 : 40;
    const int height = test.tall ? 40 : 20;
    EXPECT_EQ(picture->originalWidth, width);
    EXPECT_EQ(picture->originalHeight, height);
    ASSERT_EQ(picture->image.Width(), width);
    ASSERT_EQ(picture->image.Height(), height);
    // Points two pixels inside each corner, away from the blurred edges, in the order top-left,
    // top-right, bottom-left, bottom-right, matching test.corners.
    const int at[4][2] = {{2, 2}, {width - 3, 2}, {2, height - 3}, {width - 3, height - 3}};
    for (int corner = 0; corner < 4; ++corner) {
      EXPECT_TRUE(Near(PixelOf(picture->image, at[corner][0], at[corner][1]),
                       QuadrantColour(test.corners[static_cast<std::size_t>(corner)])))
          << "corner " << corner;
    }
  }
}

TEST(PictureDecoderTest, ACarrierShowsThePictureItHolds) {
  ScratchDir folder;
  const ByteString jpeg = MakeJpeg(64, 48, DetailedPixel);
  ByteString carrier = jpeg;
  // Extra bytes appended after the JPEG's end.
  const ByteString block{0xDE, 0xAD, 0xBE, 0xEF, 1, 0, 0, 0, 4, 0, 0, 0, '1', '9', '7', '3'};
  carrier.insert(carrier.end(), block.begin(), block.end());
  WriteFileBytes(folder / "plain.jpg", jpeg);
  WriteFileBytes(folder / "carrier.jpg", carrier);
  const auto plain = DecodeFile(folder / "plain.jpg");
  const auto held = DecodeFile(folder / "carrier.jpg");
  ASSERT_TRUE(plain);
  ASSERT_TRUE(held);
  // The pictures are equal pixel for pixel: the bytes after the JPEG do not change what is
  // decoded.
  EXPECT_EQ(held->image, plain->image);
}

TEST(PictureDecoderTest, NoPictureFromWhatNoCodecTakes) {
  ScratchDir folder;
  ByteString damaged = MakeJpeg(64, 48, DetailedPixel);
  // Every byte from index 2 on is overwritten, so only the first two bytes of the JPEG are left.
  std::fill(damaged.begin() + 2, damaged.end(), std::uint8_t{0x5A});  // the JPEG start, then noise
  const std::vector<std::pair<const wchar_t*, ByteString>> files{
      {L"text.jpg", {'h', 'e', 'l', 'l', 'o', '\r', '\n'}},
      {L"empty.jpg", {}},
      {L"damaged.jpg", damaged},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(Utf8FromUtf16(name));
    WriteFileBytes(folder.path() / name, bytes);
    // A file that opens but does not decode also gives nullopt, not an empty picture.
    EXPECT_FALSE(DecodeFile(folder.path() / name));
  }
}

TEST(PictureDecoderTest, ACodecThatReducesIsAskedForTheSmallestSizeCoveringTheDrawnOne) {
  struct Case {
    UINT width, height;             // the picture's
    std::pair<UINT, UINT> reduced;  // what the codec is asked for, and gives
  };
  // 4000 × 3000 into 392 × 192 is drawn at 256 × 192: 1/8 (500 × 375) covers it.
  // 1000 × 500 is drawn at 384 × 192: 1/2 (500 × 250) covers it, 1/4 (250 × 125) does not.
  for (const Case& test : {Case{4000, 3000, {500, 375}}, Case{1000, 500, {500, 250}}}) {
    SCOPED_TRACE(std::to_string(test.width));
    FakeFrame frame(test.width, test.height, /*reduces=*/true);
    const auto picture = DecodeFrame(frame);
    ASSERT_TRUE(picture);
    // There is exactly one reduced request, of the expected size.
    EXPECT_EQ(frame.reducedCopies, (std::vector<std::pair<UINT, UINT>>{test.reduced}));
    EXPECT_EQ(frame.fullCopies, 0);  // the whole picture was never decoded
    // DecodeWicSource returns the codec's reduced size as it is, here still larger than the drawn
    // size.
    EXPECT_EQ(static_cast<UINT>(picture->Width()), test.reduced.first);
    EXPECT_EQ(static_cast<UINT>(picture->Height()), test.reduced.second);
    // A tolerance of 0, because the fake frame writes exact bytes and nothing lossy stands in
    // between.
    EXPECT_TRUE(Near(PixelOf(*picture, 10, 10), {200, 90, 30}, 0));
  }
}

TEST(PictureDecoderTest, APictureThatFitsOrACodecThatCannotReduceIsDecodedWhole) {
  FakeFrame small(300, 150, /*reduces=*/true);
  // 300 × 150 already fits in 392 × 192, so no reduction is asked for even though the frame could
  // give one.
  ASSERT_TRUE(DecodeFrame(small));
  EXPECT_TRUE(small.reducedCopies.empty());
  EXPECT_GT(small.fullCopies, 0);

  FakeFrame plain(1600, 1200, /*reduces=*/false);
  const auto picture = DecodeFrame(plain);
  ASSERT_TRUE(picture);
  // Without the transform interface, the 1600 × 1200 frame comes back whole at its full width.
  EXPECT_EQ(picture->Width(), 1600);
  EXPECT_GT(plain.fullCopies, 0);
}

TEST(PictureDecoderTest, AnAbsurdSizeIsNoPictureWhenItCannotBeReduced) {
  // 60000 × 60000 pixels at 4 bytes each is about 14.4 billion bytes.
  FakeFrame absurd(60000, 60000, /*reduces=*/false);  // 14 GB decoded
  EXPECT_FALSE(DecodeFrame(absurd));
  // The size alone is refused, before any pixels are copied.
  EXPECT_EQ(absurd.fullCopies, 0);
}

TEST(PictureBoxTest, DrawsThePictureCentredOverTheBackground) {
  ScratchDir folder;
  WriteFileBytes(folder / "small.jpg", MakeJpeg(200, 100, Colour{200, 90, 30}));
  auto window = ShowWindow();
  ASSERT_NE(window, nullptr);
  PictureBox& box = *window->Pictures();
  box.ShowPictureFile(folder / "small.jpg");
  ASSERT_TRUE(box.HasPicture());

  const RECT inner = box.InnerArea();
  const RECT area = box.PictureArea();
  // A 200 × 100 picture fits, so it is drawn at its own size, centred in the inner area. With an
  // inner width of 392, the left edge is at (392 - 200) / 2 = 96.
  EXPECT_EQ(area.left, (inner.right - 200) / 2);
  EXPECT_EQ(area.top, (inner.bottom - 100) / 2);
  EXPECT_EQ(area.right - area.left, 200);

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  // The control paints off screen, into a memory bitmap the size of the inner area, so the pixels
  // can be read with GetPixel.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, inner.right, inner.bottom);
  const HGDIOBJ previous = SelectObject(memory, bitmap);
  // WM_PRINTCLIENT asks the picture box to paint its client area into the memory DC given in
  // wParam.
  SendMessageW(window->Control("图片框2"), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory),
               PRF_CLIENT);
  const COLORREF middle =
      GetPixel(memory, (area.left + area.right) / 2, (area.top + area.bottom) / 2);
  // The pixel just above and to the left of the picture must be the background colour.
  const COLORREF outside = GetPixel(memory, area.left - 1, area.top - 1);
  // The original bitmap is put back into the DC before the test bitmap is deleted, since GDI
  // objects should not be deleted while selected into a DC.
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  EXPECT_TRUE(Near({GetRValue(middle), GetGValue(middle), GetBValue(middle)}, {200, 90, 30}));
  EXPECT_EQ(outside, GetSysColor(COLOR_BTNFACE));
}

TEST(FileStreamTest, ReadsAndSeeksLikeAFileAndRefusesToWrite) {
  ScratchDir folder;
  WriteFileBytes(folder / "data", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  auto file = platform::File::OpenForReading(folder / "data");
  ASSERT_TRUE(file);
  ComPtr<FileStream> stream = FileStream::Create(std::move(file).value());
  ASSERT_NE(stream, nullptr);

  // Returns the HRESULT and the position the stream reports after the seek.
  const auto seek = [&](LONGLONG move, DWORD origin) {
    LARGE_INTEGER distance;
    distance.QuadPart = move;
    ULARGE_INTEGER position{};
    const HRESULT result = stream->Seek(distance, origin, &position);
    return std::make_pair(result, position.QuadPart);
  };
  // Returns the HRESULT and only the bytes that were actually read.
  const auto read = [&](ULONG count) {
    std::vector<BYTE> bytes(count);
    ULONG got = 0;
    const HRESULT result = stream->Read(bytes.data(), count, &got);
    bytes.resize(got);
    return std::make_pair(result, bytes);
  };

  EXPECT_EQ(read(3), std::make_pair(S_OK, std::vector<BYTE>{0, 1, 2}));
  EXPECT_EQ(seek(-4, STREAM_SEEK_END), std::make_pair(S_OK, ULONGLONG{6}));
  // Reading past the end gives the 4 bytes that were left and S_FALSE, following IStream's rule
  // for a short read.
  EXPECT_EQ(read(10), std::make_pair(S_FALSE, std::vector<BYTE>{6, 7, 8, 9}));
  EXPECT_EQ(seek(2, STREAM_SEEK_SET), std::make_pair(S_OK, ULONGLONG{2}));
  EXPECT_EQ(seek(1, STREAM_SEEK_CUR), std::make_pair(S_OK, ULONGLONG{3}));
  EXPECT_EQ(read(2), std::make_pair(S_OK, std::vector<BYTE>{3, 4}));
  // From position 5, a move of -6 would land on -1, so it is refused.
  EXPECT_EQ(seek(-6, STREAM_SEEK_CUR).first, STG_E_INVALIDFUNCTION);  // before the start
  EXPECT_EQ(read(1), std::make_pair(S_OK, std::vector<BYTE>{5}));     // position unchanged

  STATSTG stat{};
  ASSERT_HRESULT_SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME));
  EXPECT_EQ(stat.cbSize.QuadPart, 10U);
  ULONG written = 0;
  // Writing is refused, and the file keeps its 10 bytes.
  EXPECT_EQ(stream->Write("x", 1, &written), STG_E_ACCESSDENIED);
  EXPECT_EQ(ReadFileBytes(folder / "data").size(), 10U);

  stream->CloseFile();
  // After CloseFile, seeking still moves the position, but reading fails.
  EXPECT_EQ(seek(0, STREAM_SEEK_SET).first, S_OK);
  EXPECT_EQ(read(1).first, STG_E_SEEKERROR);
}

// Hiding opens the file for writing right after it was shown: nothing may keep it open.
TEST(PictureDecoderTest, TheFileIsClosedOnceThePictureIsDecoded) {
  ScratchDir folder;
  WriteFileBytes(folder / "p.jpg", MakeJpeg(64, 48, DetailedPixel));
  ASSERT_TRUE(DecodeFile(folder / "p.jpg"));
  // Share mode 0 makes this open fail while any other handle to the file is open, so success shows
  // the decoder released it.
  const HANDLE alone = CreateFileW((folder / "p.jpg").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(alone, INVALID_HANDLE_VALUE) << "still open, error " << GetLastError();
  CloseHandle(alone);
}

}  // namespace
}  // namespace veyla::win32::testing
