#include "picture/pixel_scaling.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace veyla::picture {
namespace {

// The source pixels one new pixel covers along an axis, and how much of each: measured in
// 1/newLength of an old pixel, so that the shares are whole numbers adding up to oldLength.
struct Span {
  int first = 0;
  std::vector<std::uint32_t> shares;
};

std::vector<Span> SpansOf(int oldLength, int newLength) {
  std::vector<Span> spans(static_cast<std::size_t>(newLength));
  const auto oldUnits = static_cast<std::uint64_t>(oldLength);
  const auto newUnits = static_cast<std::uint64_t>(newLength);
  for (std::uint64_t i = 0; i < newUnits; ++i) {
    const std::uint64_t begin = i * oldUnits;
    const std::uint64_t end = begin + oldUnits;
    Span& span = spans[i];
    span.first = static_cast<int>(begin / newUnits);
    for (std::uint64_t old = begin / newUnits; old * newUnits < end; ++old) {
      const std::uint64_t from = std::max(begin, old * newUnits);
      const std::uint64_t to = std::min(end, (old + 1) * newUnits);
      span.shares.push_back(static_cast<std::uint32_t>(to - from));
    }
  }
  return spans;
}

// The four 8-bit channels of a pixel, summed with weights.
struct ChannelSums {
  std::array<std::uint32_t, 4> sums{};

  void Add(std::uint32_t pixel, std::uint32_t share) {
    for (std::size_t channel = 0; channel < 4; ++channel) {
      sums[channel] += ((pixel >> (8 * channel)) & 0xFFU) * share;
    }
  }
  std::uint32_t Average(std::uint32_t total) const {
    std::uint32_t pixel = 0;
    for (std::size_t channel = 0; channel < 4; ++channel) {
      pixel |= ((sums[channel] + total / 2) / total) << (8 * channel);
    }
    return pixel;
  }
};

std::optional<Pixels> ShrunkAcross(const Pixels& source, int width) {
  std::optional<Pixels> result = Pixels::Blank(width, source.Height());
  if (!result) {
    return std::nullopt;
  }
  const std::vector<Span> spans = SpansOf(source.Width(), width);
  const auto total = static_cast<std::uint32_t>(source.Width());
  for (int y = 0; y < source.Height(); ++y) {
    const std::uint32_t* in = source.Row(y);
    std::uint32_t* out = result->Row(y);
    for (std::size_t x = 0; x < spans.size(); ++x) {
      ChannelSums sums;
      for (std::size_t i = 0; i < spans[x].shares.size(); ++i) {
        sums.Add(in[static_cast<std::size_t>(spans[x].first) + i], spans[x].shares[i]);
      }
      out[x] = sums.Average(total);
    }
  }
  return result;
}

std::optional<Pixels> ShrunkDown(const Pixels& source, int height) {
  std::optional<Pixels> result = Pixels::Blank(source.Width(), height);
  if (!result) {
    return std::nullopt;
  }
  const std::vector<Span> spans = SpansOf(source.Height(), height);
  const auto total = static_cast<std::uint32_t>(source.Height());
  const auto width = static_cast<std::size_t>(source.Width());
  std::vector<ChannelSums> row(width);
  for (std::size_t y = 0; y < spans.size(); ++y) {
    std::fill(row.begin(), row.end(), ChannelSums{});
    for (std::size_t i = 0; i < spans[y].shares.size(); ++i) {
      const std::uint32_t* in = source.Row(spans[y].first + static_cast<int>(i));
      for (std::size_t x = 0; x < width; ++x) {
        row[x].Add(in[x], spans[y].shares[i]);
      }
    }
    std::uint32_t* out = result->Row(static_cast<int>(y));
    for (std::size_t x = 0; x < width; ++x) {
      out[x] = row[x].Average(total);
    }
  }
  return result;
}

}  // namespace

std::optional<Pixels> ShrunkTo(Pixels source, PixelSize size) {
  if (source.Width() != size.width) {
    std::optional<Pixels> across = ShrunkAcross(source, size.width);
    if (!across) {
      return std::nullopt;
    }
    source = std::move(*across);
  }
  if (source.Height() != size.height) {
    return ShrunkDown(source, size.height);
  }
  return source;
}

}  // namespace veyla::picture
