/*
 * Shrinks decoded pixels by area averaging and turns them upright for display. ScaledForArea gets
 * the stored-orientation target from TargetSize, shrinks along rows and then columns with
 * ShrunkTo, and only then rotates with TurnedUpright, so the turn copies the small image rather
 * than the large one. Each step returns nullopt when Pixels::Blank cannot supply the room, and
 * that failure passes straight up to the caller.
 */
#include "picture/decoded_picture.h"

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

// Each new pixel covers oldLength units and each old pixel newLength units; the 64-bit arithmetic
// keeps i * oldLength from overflowing. For oldLength 5 and newLength 2, span 0 starts at 0 with
// shares 2,2,1 and span 1 starts at 2 with shares 1,2,2; each span sums to 5.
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

  // A channel's sum is at most 255 times the span's shares, which add up to oldLength, so it stays
  // within 32 bits while oldLength is below about 16.8 million.
  void Add(std::uint32_t pixel, std::uint32_t share) {
    for (std::size_t channel = 0; channel < 4; ++channel) {
      sums[channel] += ((pixel >> (8 * channel)) & 0xFFU) * share;
    }
  }
  // Adding total / 2 first rounds to the nearest value, not down. For example, a sum of 7 over a
  // total of 5 gives (7 + 2) / 5 = 1. Channel 0 is the lowest byte of the pixel.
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
  // Across, each line is a row and the result is length wide. Down, each line is a column, so
  // reads take source.At(line, at) and writes go into column `line` of row i.
  const bool across = axis == Axis::Across;
  const int oldLength = across ? source.Width() : source.Height();
  const int lines = across ? source.Height() : source.Width();
  std::optional<Pixels> result =
      across ? Pixels::Blank(length, lines) : Pixels::Blank(lines, length);
  if (!result) {
    return std::nullopt;
  }
  const std::vector<Span> spans = SpansOf(oldLength, length);
  // Every span's shares sum to oldLength, so dividing by it averages each output pixel.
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

// Where the upright picture's pixel (x, y) sits in the stored one of `width` × `height`.
struct StoredPoint {
  int x = 0;
  int y = 0;
};

// The width and height are the stored picture's. For example, with RotateClockwise and a stored 4
// × 3 picture, upright (0, 0) reads stored (0, 2), its bottom-left pixel.
StoredPoint StoredPointOf(int x, int y, int width, int height, Orientation orientation) {
  switch (orientation) {
    case Orientation::Upright:
      break;
    case Orientation::MirrorHorizontally:
      return {width - 1 - x, y};
    case Orientation::Rotate180:
      return {width - 1 - x, height - 1 - y};
    case Orientation::MirrorVertically:
      return {x, height - 1 - y};
    case Orientation::Transpose:
      return {y, x};
    case Orientation::RotateClockwise:
      return {y, height - 1 - x};
    case Orientation::Transverse:
      return {width - 1 - y, height - 1 - x};
    case Orientation::RotateAnticlockwise:
      return {width - 1 - y, x};
  }
  // Reached by Upright's break, and for any value outside the enum, which is left unmoved.
  return {x, y};
}

// The picture's own size once it is upright.
PixelSize UprightSize(PixelSize stored, Orientation orientation) {
  return SwapsSides(orientation) ? PixelSize{stored.height, stored.width} : stored;
}

// `stored` turned upright; nullopt when the machine has no room for it.
std::optional<Pixels> TurnedUpright(const Pixels& stored, Orientation orientation) {
  // Upright returns a copy of the pixels without asking Blank for new room.
  if (orientation == Orientation::Upright) {
    return stored;
  }
  const PixelSize upright = UprightSize({stored.Width(), stored.Height()}, orientation);
  std::optional<Pixels> turned = Pixels::Blank(upright.width, upright.height);
  if (!turned) {
    return std::nullopt;
  }
  for (int y = 0; y < upright.height; ++y) {
    std::uint32_t* row = turned->Row(y);
    for (int x = 0; x < upright.width; ++x) {
      const StoredPoint from = StoredPointOf(x, y, stored.Width(), stored.Height(), orientation);
      row[x] = stored.At(from.x, from.y);
    }
  }
  return turned;
}

}  // namespace

// The width is shrunk first and then the height. A side that already matches is skipped, so a
// source already at `size` comes back unchanged.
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

// The fit is worked out on the upright picture the user sees. Applying UprightSize again swaps the
// sides back to the stored orientation. For a RotateClockwise picture, a device size of 300 × 400
// gives a stored target of 400 × 300.
PixelSize TargetSize(PixelSize stored, PixelSize area, Orientation orientation,
                     double devicePixelRatio) {
  const PixelSize original = UprightSize(stored, orientation);
  const PixelSize drawn = DrawnSize(area, original);
  return UprightSize(DeviceSize(drawn, original, devicePixelRatio), orientation);
}

// originalWidth and originalHeight hold the upright full size, not the scaled one, so callers
// still know the picture's own dimensions.
std::optional<DecodedPicture> ScaledForArea(Pixels decoded, PixelSize stored, PixelSize area,
                                            Orientation orientation, double devicePixelRatio) {
  const PixelSize original = UprightSize(stored, orientation);
  // Scaled while still as stored, so that only the small image is turned.
  const PixelSize target = TargetSize(stored, area, orientation, devicePixelRatio);
  std::optional<Pixels> scaled = ShrunkTo(std::move(decoded), target);
  std::optional<Pixels> upright = scaled ? TurnedUpright(*scaled, orientation) : std::nullopt;
  if (!upright) {
    return std::nullopt;
  }
  return DecodedPicture{std::move(*upright), original.width, original.height};
}

}  // namespace veyla::picture
