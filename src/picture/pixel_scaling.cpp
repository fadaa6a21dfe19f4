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

enum class Axis { Across, Down };  // along the rows, or down the columns

// `source` shrunk to `length` pixels along `axis`.
std::optional<Pixels> ShrunkAlong(const Pixels& source, Axis axis, int length) {
  const bool across = axis == Axis::Across;
  const int oldLength = across ? source.Width() : source.Height();
  const int lines = across ? source.Height() : source.Width();
  std::optional<Pixels> result =
      across ? Pixels::Blank(length, lines) : Pixels::Blank(lines, length);
  if (!result) {
    return std::nullopt;
  }
  const std::vector<Span> spans = SpansOf(oldLength, length);
  const auto total = static_cast<std::uint32_t>(oldLength);
  for (int line = 0; line < lines; ++line) {
    for (int i = 0; i < length; ++i) {
      const Span& span = spans[static_cast<std::size_t>(i)];
      ChannelSums sums;
      for (std::size_t j = 0; j < span.shares.size(); ++j) {
        const int at = span.first + static_cast<int>(j);
        sums.Add(across ? source.At(at, line) : source.At(line, at), span.shares[j]);
      }
      std::uint32_t& out = across ? result->Row(line)[i] : result->Row(i)[line];
      out = sums.Average(total);
    }
  }
  return result;
}

}  // namespace

std::optional<Pixels> ShrunkTo(Pixels source, PixelSize size) {
  if (source.Width() != size.width) {
    std::optional<Pixels> across = ShrunkAlong(source, Axis::Across, size.width);
    if (!across) {
      return std::nullopt;
    }
    source = std::move(*across);
  }
  if (source.Height() != size.height) {
    return ShrunkAlong(source, Axis::Down, size.height);
  }
  return source;
}

}  // namespace veyla::picture
