#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/jpeg_dc_frame.h"

namespace veyla::picture {
namespace {

// What libjpeg's inverse DCT does with a value out of 0..255 after adding 128: it looks the
// value up in a table of 1024 entries by its low ten bits, which clamps values near the range
// and wraps those far from it.
std::uint8_t IdctRangeLimit(int value) {
  const int index = value & 1023;
  if (index < 128) return static_cast<std::uint8_t>(index + 128);
  if (index < 512) return 255;
  if (index < 896) return 0;
  return static_cast<std::uint8_t>(index - 896);
}

// libjpeg's 1 × 1 inverse DCT: the dequantised coefficient over 8, rounded. Its quantisers are
// 16-bit signed multipliers.
std::uint8_t SampleOf(std::int16_t coefficient, std::uint16_t quantiser) {
  const int dequantised = coefficient * static_cast<std::int16_t>(quantiser);
  return IdctRangeLimit((dequantised + 4) >> 3);
}

// libjpeg's YCbCr to RGB conversion: 16-bit fixed point, each half-unit rounded the same way.
constexpr int kScaleBits = 16;
constexpr std::int32_t kOneHalf = std::int32_t{1} << (kScaleBits - 1);

constexpr std::int32_t Fix(double value) {
  // Only positive constants are fixed, where adding one half rounds to nearest; lround is not
  // constexpr.
  // NOLINTNEXTLINE(bugprone-incorrect-roundings)
  return static_cast<std::int32_t>(value * (1 << kScaleBits) + 0.5);
}

std::uint32_t YccToRgb(int y, int cb, int cr) {
  cb -= 128;
  cr -= 128;
  const auto clamped = [](int value) { return std::clamp(value, 0, 255); };
  return Opaque(clamped(y + ((Fix(1.40200) * cr + kOneHalf) >> kScaleBits)),
                clamped(y + ((-Fix(0.34414) * cb - Fix(0.71414) * cr + kOneHalf) >> kScaleBits)),
                clamped(y + ((Fix(1.77200) * cb + kOneHalf) >> kScaleBits)));
}

// One component's samples along a row of the eighth-size picture: a component sampled more
// coarsely than the finest gives each of its samples to several pixels.
class SampleRow {
 public:
  SampleRow(const DcFrame& frame, const DcComponent& component, int y)
      : dc_(component.dc.data() +
            static_cast<std::size_t>(y / (frame.maxVerticalSampling / component.verticalSampling)) *
                static_cast<std::size_t>(component.planeWidth)),
        columnRatio_(frame.maxHorizontalSampling / component.horizontalSampling),
        quantiser_(component.dcQuantiser.value_or(0)) {}

  std::uint8_t At(int x) const { return SampleOf(dc_[x / columnRatio_], quantiser_); }

 private:
  const std::int16_t* dc_;
  int columnRatio_;
  std::uint16_t quantiser_;
};

}  // namespace

std::optional<Pixels> DcPicture(const DcFrame& frame) {
  std::optional<Pixels> picture = Pixels::Blank(frame.EighthWidth(), frame.EighthHeight());
  if (!picture) {
    return std::nullopt;
  }
  const std::vector<DcComponent>& components = frame.components;
  for (int y = 0; y < picture->Height(); ++y) {
    std::uint32_t* out = picture->Row(y);
    const SampleRow luma(frame, components[0], y);
    if (components.size() == 1) {
      for (int x = 0; x < picture->Width(); ++x) {
        const int grey = luma.At(x);
        out[x] = Opaque(grey, grey, grey);
      }
      continue;
    }
    const SampleRow cb(frame, components[1], y);
    const SampleRow cr(frame, components[2], y);
    for (int x = 0; x < picture->Width(); ++x) {
      out[x] = YccToRgb(luma.At(x), cb.At(x), cr.At(x));
    }
  }
  return picture;
}

}  // namespace veyla::picture
