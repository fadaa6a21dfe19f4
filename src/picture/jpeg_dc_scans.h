#pragma once
// Decodes the entropy-coded data of one DC scan into the frame's DC planes: a first scan
// (each block's difference from the previous block of its component, Huffman-coded, shifted
// left by the scan's low bit) or a refinement scan (one further bit of each coefficient, sent
// raw). Restart intervals are followed: after every `restartInterval` MCUs the next restart
// marker in turn must come, and the predictions start again from zero.

#include <cstdint>
#include <vector>

#include "picture/jpeg_dc_frame.h"
#include "picture/jpeg_dc_huffman.h"
#include "picture/jpeg_entropy_bits.h"

namespace veyla::picture {

struct DcScanPart {
  DcComponent* component = nullptr;
  const DcHuffmanTable* table = nullptr;  // first scans only
};

struct DcScan {
  std::vector<DcScanPart> parts;  // in the order the scan sends them
  int highBit = 0;                // 0 for a first scan, else the bit the last scan sent
  int lowBit = 0;                 // the bit this scan sends
};

// False for damaged data: no code, a coefficient out of range, a missing or misplaced restart
// marker, or data that ends before the scan's last block.
bool DecodeDcScan(const DcFrame& frame, const DcScan& scan, int restartInterval,
                  EntropyBits& bits);

}  // namespace veyla::picture
