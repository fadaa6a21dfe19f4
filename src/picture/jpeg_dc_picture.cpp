#include "picture/jpeg_dc_picture.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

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

// libjpeg's YCbCr to RGB tables: 16-bit fixed point, each half-unit rounded the same way.
constexpr int kScaleBits = 16;
constexpr std::int32_t kOneHalf = std::int32_t{1} << (kScaleBits - 1);

constexpr std::int32_t Fix(double value) {
  // Only positive constants are fixed, where adding one half rounds to nearest; lround is not
  // constexpr.
  return static_cast<std::int32_t>(value * (1 << kScaleBits) + 0.5);  // NOLINT(bugprone-incorrect-roundings)
}

struct YccTables {
  std::array<int, 256> crToRed{};
  std::array<int, 256> cbToBlue{};
  std::array<std::int32_t, 256> crToGreen{};
  std::array<std::int32_t, 256> cbToGreen{};
};

constexpr YccTables MakeYccTables() {
  YccTables tables;
  for (int i = 0; i < 256; ++i) {
    const int x = i - 128;
    const auto at = static_cast<std::size_t>(i);
    tables.crToRed[at] = (Fix(1.40200) * x + kOneHalf) >> kScaleBits;
    tables.cbToBlue[at] = (Fix(1.77200) * x + kOneHalf) >> kScaleBits;
    tables.crToGreen[at] = -Fix(0.71414) * x;
    tables.cbToGreen[at] = -Fix(0.34414) * x + kOneHalf;
  }
  return tables;
}

constexpr YccTables kYcc = MakeYccTables();

int Clamped(int value) {
  return std::clamp(value, 0, 255);
}

std::uint32_t YccToRgb(int y, std::uint8_t cb, std::uint8_t cr) {
  return Opaque(Clamped(y + kYcc.crToRed[cr]),
                Clamped(y + ((kYcc.cbToGreen[cb] + kYcc.crToGreen[cr]) >> kScaleBits)),
                Clamped(y + kYcc.cbToBlue[cb]));
}

// One component's samples, one per block of its plane, and which plane column and row each
// pixel of the eighth-size picture takes its sample from.
struct ComponentSamples {
  std::vector<std::uint8_t> samples;
  std::size_t stride = 0;
  std::vector<std::size_t> columnOf;
  int rowRatio = 1;

  const std::uint8_t* Row(int pictureRow) const {
    return samples.data() + static_cast<std::size_t>(pictureRow / rowRatio) * stride;
  }
};

ComponentSamples SamplesOf(const DcFrame& frame, const DcComponent& component) {
  ComponentSamples result;
  result.samples.reserve(component.dc.size());
  const std::uint16_t quantiser = component.dcQuantiser.value_or(0);
  std::transform(component.dc.begin(), component.dc.end(), std::back_inserter(result.samples),
                 [quantiser](std::int16_t dc) { return SampleOf(dc, quantiser); });
  result.stride = static_cast<std::size_t>(component.planeWidth);
  const int columnRatio = frame.maxHorizontalSampling / component.horizontalSampling;
  result.columnOf.resize(static_cast<std::size_t>(frame.EighthWidth()));
  for (std::size_t x = 0; x < result.columnOf.size(); ++x) {
    result.columnOf[x] = x / static_cast<std::size_t>(columnRatio);
  }
  result.rowRatio = frame.maxVerticalSampling / component.verticalSampling;
  return result;
}

}  // namespace

std::optional<Pixels> DcPicture(const DcFrame& frame) {
  std::optional<Pixels> picture = Pixels::Blank(frame.EighthWidth(), frame.EighthHeight());
  if (!picture) {
    return std::nullopt;
  }
  std::vector<ComponentSamples> components;
  for (const DcComponent& component : frame.components) {
    components.push_back(SamplesOf(frame, component));
  }
  const auto width = static_cast<std::size_t>(picture->Width());
  for (int y = 0; y < picture->Height(); ++y) {
    std::uint32_t* out = picture->Row(y);
    const ComponentSamples& luma = components[0];
    const std::uint8_t* lumaRow = luma.Row(y);
    if (components.size() == 1) {
      for (std::size_t x = 0; x < width; ++x) {
        const int grey = lumaRow[luma.columnOf[x]];
        out[x] = Opaque(grey, grey, grey);
      }
      continue;
    }
    const std::uint8_t* cbRow = components[1].Row(y);
    const std::uint8_t* crRow = components[2].Row(y);
    for (std::size_t x = 0; x < width; ++x) {
      out[x] = YccToRgb(lumaRow[luma.columnOf[x]], cbRow[components[1].columnOf[x]],
                        crRow[components[2].columnOf[x]]);
    }
  }
  return picture;
}

}  // namespace veyla::picture
