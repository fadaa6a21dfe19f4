#pragma once
// The marker segments the DC scan reader reads, from a segment's body (the bytes after its
// length field): the frame header of a progressive picture, Huffman and quantisation table
// definitions, and scan headers. Each refuses what libjpeg refuses.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "picture/jpeg_dc_frame.h"
#include "picture/jpeg_dc_huffman.h"

namespace veyla::picture {

inline constexpr std::size_t kTableSlots = 4;

// A frame of 8-bit samples with one or three components whose sampling factors (1..4) divide
// the largest ones, laid out (LayOutBlocks) without its planes; nullopt for any other.
std::optional<DcFrame> ParseFrame(std::span<const std::uint8_t> body);

// Stores each DC table the segment defines into its slot; AC tables are checked, not kept.
// False for a malformed segment.
bool ParseHuffmanTables(std::span<const std::uint8_t> body,
                        std::array<std::optional<HuffmanDefinition>, kTableSlots>& dcTables);

// Stores entry 0 of each table the segment defines. False for a malformed segment.
bool ParseQuantisationTables(std::span<const std::uint8_t> body,
                             std::array<std::optional<std::uint16_t>, kTableSlots>& dcEntries);

struct ScanHeader {
  struct Part {
    std::size_t component = 0;  // index into the frame's components
    int dcTable = 0;
  };
  std::vector<Part> parts;
  int spectralStart = 0;
  int spectralEnd = 0;
  int highBit = 0;
  int lowBit = 0;

  bool IsDc() const { return spectralStart == 0; }
};

// nullopt for a malformed header or one that breaks the rules of a progressive scan.
std::optional<ScanHeader> ParseScanHeader(std::span<const std::uint8_t> body,
                                          const DcFrame& frame);

}  // namespace veyla::picture
