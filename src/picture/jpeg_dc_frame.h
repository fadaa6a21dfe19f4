#pragma once
// What the DC scan reader knows of a picture: its size, its components and how they are
// sampled, and for each component one DC coefficient per 8 × 8 block as the scans so far have
// given it.

#include <cstdint>
#include <optional>
#include <vector>

namespace veyla::picture {

struct DcComponent {
  int id = 0;
  int horizontalSampling = 1;  // blocks across in one MCU of an interleaved scan
  int verticalSampling = 1;
  int quantTable = 0;

  // The blocks that hold the component's samples (what a scan of this component alone
  // covers), and the blocks of whole MCUs (what an interleaved scan covers).
  int blocksWide = 0;
  int blocksHigh = 0;
  int planeWidth = 0;
  int planeHeight = 0;
  std::vector<std::int16_t> dc;  // planeWidth × planeHeight, row by row

  // Entry 0 of the quantisation table, fixed at the component's first scan.
  std::optional<std::uint16_t> dcQuantiser;
  // The lowest bit of the DC coefficients the scans so far have sent: -1 before any DC scan,
  // 0 once they are complete.
  int dcBit = -1;
};

struct DcFrame {
  int width = 0;
  int height = 0;
  int maxHorizontalSampling = 1;
  int maxVerticalSampling = 1;
  int mcusWide = 0;
  int mcusHigh = 0;
  std::vector<DcComponent> components;

  // The picture at one eighth of its size: one pixel per block of the finest component.
  int EighthWidth() const { return (width + 7) / 8; }
  int EighthHeight() const { return (height + 7) / 8; }
};

// Works out the MCU grid and each component's blocks from the sizes and sampling factors
// (every factor 1..4).
void LayOutBlocks(DcFrame& frame);

// Makes every component's plane, all zero.
void MakePlanes(DcFrame& frame);

}  // namespace veyla::picture
