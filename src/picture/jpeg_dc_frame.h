#pragma once
// The steps of the DC scan reader (jpeg_dc_reader.h) and what they share: what the reader
// knows of a picture (its size, its components and how they are sampled, and for each
// component one DC coefficient per 8 × 8 block as the scans so far have given it), the marker
// segments it reads (jpeg_dc_segments.cpp), the decoding of a DC scan's data
// (jpeg_dc_scans.cpp), and the picture drawn from the coefficients (jpeg_dc_picture.cpp).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "picture/jpeg_stream.h"
#include "picture/pixels.h"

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
  std::vector<std::int16_t> dc;  // planeWidth × planeHeight, row by row; empty until made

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

inline constexpr std::size_t kTableSlots = 4;

// A Huffman table as a DHT segment defines it (the count of codes of each length 1..16, and
// the symbols in code order), kept until a scan uses it.
struct HuffmanDefinition {
  std::array<std::uint8_t, 16> counts{};
  std::array<std::uint8_t, 256> symbols{};
  int symbolCount = 0;
};
using DcTables = std::array<std::optional<HuffmanDefinition>, kTableSlots>;

struct ScanHeader {
  struct Part {
    std::size_t component = 0;  // index into the frame's components
    int dcTable = 0;
  };
  std::vector<Part> parts;  // in the order the scan sends them
  int spectralStart = 0;
  int spectralEnd = 0;
  int highBit = 0;  // 0 for a first scan, else the bit the last scan sent
  int lowBit = 0;   // the bit this scan sends

  bool IsDc() const { return spectralStart == 0; }
};

// The segments, from a segment's body (the bytes after its length field). Each refuses what
// libjpeg refuses.

// A frame of 8-bit samples with one or three components whose sampling factors (1..4) divide
// the largest ones, with its MCU grid and each component's blocks laid out but its planes not
// yet made; nullopt for any other.
std::optional<DcFrame> ParseFrame(std::span<const std::uint8_t> body);

// Stores each DC table the segment defines into its slot; AC tables are checked, not kept.
// False for a malformed segment.
bool ParseHuffmanTables(std::span<const std::uint8_t> body, DcTables& dcTables);

// Stores entry 0 of each table the segment defines. False for a malformed segment.
bool ParseQuantisationTables(std::span<const std::uint8_t> body,
                             std::array<std::optional<std::uint16_t>, kTableSlots>& dcEntries);

// nullopt for a malformed header or one that breaks the rules of a progressive scan.
std::optional<ScanHeader> ParseScanHeader(std::span<const std::uint8_t> body, const DcFrame& frame);

// Decodes the entropy-coded data of the DC scan `scan`, which follows in `stream`, into the
// planes of its components, and records the bit it sent in each: a first scan (each block's
// difference from the previous block of its component, Huffman-coded with the tables of
// `tables` it names, shifted left by the scan's low bit) or a refinement scan (one further bit
// of each coefficient, sent raw). Restart intervals are followed: after every
// `restartInterval` MCUs the next restart marker in turn must come, and the predictions start
// again from zero. `markerMet` is the marker that ended the data, when it was read.
// False for damaged data: an undefined or malformed table, no code, a coefficient out of range,
// a missing or misplaced restart marker, or data that ends before the scan's last block.
bool DecodeDcScan(DcFrame& frame, const ScanHeader& scan, const DcTables& tables,
                  int restartInterval, JpegStream& stream, std::optional<std::uint8_t>& markerMet);

// The picture at one eighth of its size in each direction from the DC coefficients alone: one
// pixel per 8 × 8 block of the most finely sampled component, as libjpeg draws it at scale 1/8
// from the same coefficients. Each value is what libjpeg's 1 × 1 inverse DCT makes of the
// coefficient (dequantised, divided by 8, clamped the same way); a component sampled more
// coarsely is repeated over the pixels it covers; YCbCr becomes RGB through libjpeg's
// fixed-point formulas. One component is grey, three are YCbCr. Opaque pixels, EighthWidth() ×
// EighthHeight(); nullopt when they cannot be made. Every component must have its quantiser.
std::optional<Pixels> DcPicture(const DcFrame& frame);

}  // namespace veyla::picture
