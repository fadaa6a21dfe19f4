/*
 * Fills in a DcFrame's MCU grid and each component's block counts and plane sizes from the picture
 * size and sampling factors, then sizes the zeroed DC planes. LayOutBlocks must run before
 * MakePlanes.
 */
#include "picture/jpeg_dc_frame.h"

#include <algorithm>
#include <cstddef>

namespace veyla::picture {
namespace {

constexpr int kBlockSize = 8;

// Ceiling division of a non-negative value; taking long long keeps width × sampling from
// overflowing int before the narrowing cast.
int DivideRoundingUp(long long value, long long divisor) {
  return static_cast<int>((value + divisor - 1) / divisor);
}

}  // namespace

void LayOutBlocks(DcFrame& frame) {
  frame.maxHorizontalSampling = 1;
  frame.maxVerticalSampling = 1;
  for (const DcComponent& component : frame.components) {
    frame.maxHorizontalSampling = std::max(frame.maxHorizontalSampling, component.horizontalSampling);
    frame.maxVerticalSampling = std::max(frame.maxVerticalSampling, component.verticalSampling);
  }
  frame.mcusWide = DivideRoundingUp(frame.width, static_cast<long long>(kBlockSize) * frame.maxHorizontalSampling);
  frame.mcusHigh = DivideRoundingUp(frame.height, static_cast<long long>(kBlockSize) * frame.maxVerticalSampling);
  for (DcComponent& component : frame.components) {
    // Example: width 100 with largest horizontal sampling 2 gives mcusWide ceil(100 / 16) = 7. A
    // component sampled 1 gets blocksWide ceil(100 / 16) = 7 and planeWidth 7. One sampled 2 gets
    // blocksWide ceil(200 / 16) = 13 but planeWidth 14, padded to whole MCUs.
    component.blocksWide =
        DivideRoundingUp(static_cast<long long>(frame.width) * component.horizontalSampling,
                         static_cast<long long>(kBlockSize) * frame.maxHorizontalSampling);
    component.blocksHigh =
        DivideRoundingUp(static_cast<long long>(frame.height) * component.verticalSampling,
                         static_cast<long long>(kBlockSize) * frame.maxVerticalSampling);
    component.planeWidth = frame.mcusWide * component.horizontalSampling;
    component.planeHeight = frame.mcusHigh * component.verticalSampling;
  }
}

void MakePlanes(DcFrame& frame) {
  for (DcComponent& component : frame.components) {
    component.dc.assign(static_cast<std::size_t>(component.planeWidth) *
                            static_cast<std::size_t>(component.planeHeight),
                        0);
  }
}

}  // namespace veyla::picture
