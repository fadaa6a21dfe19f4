#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "common/jpeg_markers.h"
#include "picture/jpeg_dc_frame.h"

namespace veyla::picture {
namespace {

constexpr int kRestartNumbers = 8;
constexpr std::size_t kMaxPartsInScan = 4;
constexpr int kMaxCodeLength = 16;
constexpr int kMaxDcSymbol = 15;

// The bits of one run of entropy-coded data (a scan, or one restart interval of it), most
// significant first, with stuffed zero bytes removed.
//
// The data ends at the first marker or at the end of the file; past it the reader hands out
// zero bits, as a decoder must when it looks ahead further than a short final code, and
// Overran() tells whether bits past the end were actually taken. The marker that ended the
// data is kept for the caller: it has been read from the stream.
class EntropyBits {
 public:
  // Bits that Fill() guarantees: enough for the longest code and its extra bits.
  static constexpr int kGuaranteedBits = 57;

  explicit EntropyBits(JpegStream& stream) : stream_(stream) {}

  void Fill() {
    while (count_ < kGuaranteedBits) {
      const std::uint8_t byte = ended_ ? 0 : NextDataByte();
      if (ended_) {
        padding_ += 8;
      }
      bits_ |= std::uint64_t{byte} << (56 - count_);
      count_ += 8;
    }
  }

  // The next `count` bits (1..32) without taking them; Fill() first.
  std::uint32_t Peek(int count) const { return static_cast<std::uint32_t>(bits_ >> (64 - count)); }
  void Drop(int count) {
    bits_ <<= count;
    count_ -= count;
  }
  std::uint32_t Take(int count) {
    const std::uint32_t value = Peek(count);
    Drop(count);
    return value;
  }

  // True when bits past the end of the data have been taken.
  bool Overran() const { return count_ < padding_; }

  // The marker that ended the data, once it has been met.
  std::optional<std::uint8_t> MarkerMet() const { return marker_; }

  // The code of the marker that ends this run: the one met, or else the next one in the
  // stream past any bytes left over. False when the file ends first.
  bool EndMarker(std::uint8_t& code) {
    if (marker_) {
      code = *marker_;
      return true;
    }
    return !ended_ && stream_.NextMarker(code, false);
  }

  // Forgets what is left of this run, for the run that follows the marker met.
  void StartNextRun() {
    bits_ = 0;
    count_ = 0;
    padding_ = 0;
    ended_ = false;
    marker_.reset();
  }

 private:
  // The next byte of data; at the end of the data, 0 with ended_ set.
  std::uint8_t NextDataByte() {
    std::uint8_t byte = 0;
    if (!stream_.ReadByte(byte)) {
      ended_ = true;
      return 0;
    }
    if (byte != jpeg::kMarkerPrefix) {
      return byte;
    }
    std::uint8_t code = 0;
    if (!stream_.ReadMarkerCode(code)) {
      ended_ = true;
      return 0;
    }
    if (code == 0x00) {
      return jpeg::kMarkerPrefix;  // a stuffed zero: the data byte 0xFF
    }
    marker_ = code;
    ended_ = true;
    return 0;
  }

  JpegStream& stream_;
  std::uint64_t bits_ = 0;  // the next bits, left-aligned
  int count_ = 0;           // how many bits of bits_ are filled
  int padding_ = 0;         // how many of them, at the low end, lie past the data's end
  bool ended_ = false;
  std::optional<std::uint8_t> marker_;
};

// A Huffman table for DC differences, looked up by the next 16 bits (the longest code), and
// the decoding of one DC difference with it: a code, then as many extra bits as its symbol says.
class DcHuffmanTable {
 public:
  // nullopt when the counts describe codes that do not fit their lengths, or a symbol asks for
  // more than 15 extra bits.
  static std::optional<DcHuffmanTable> Build(const HuffmanDefinition& definition) {
    DcHuffmanTable table;
    std::uint32_t code = 0;
    int index = 0;
    for (int length = 1; length <= kMaxCodeLength; ++length) {
      const int count = definition.counts[static_cast<std::size_t>(length - 1)];
      if (index + count > definition.symbolCount) {
        return std::nullopt;
      }
      for (int i = 0; i < count; ++i, ++code, ++index) {
        const std::uint8_t symbol = definition.symbols[static_cast<std::size_t>(index)];
        // The codes must fit their length, and none may be all ones (a code of all ones would
        // be indistinguishable from the fill bits before a marker).
        if (symbol > kMaxDcSymbol || code + 1 >= (std::uint32_t{1} << length)) {
          return std::nullopt;
        }
        const int shift = kMaxCodeLength - length;
        std::fill_n(table.codes_.begin() + (static_cast<std::ptrdiff_t>(code) << shift),
                    std::ptrdiff_t{1} << shift, Entry{static_cast<std::uint8_t>(length), symbol});
      }
      code <<= 1;
    }
    return table;
  }

  // The next DC difference; nullopt for a bit pattern that is no code of the table.
  std::optional<int> DecodeDifference(EntropyBits& bits) const {
    bits.Fill();
    const Entry entry = codes_[bits.Peek(kMaxCodeLength)];
    if (entry.length == 0) {
      return std::nullopt;
    }
    bits.Drop(entry.length);
    return entry.symbol == 0 ? 0 : Extend(static_cast<int>(bits.Take(entry.symbol)), entry.symbol);
  }

 private:
  struct Entry {
    std::uint8_t length = 0;  // 0: no code starts these bits
    std::uint8_t symbol = 0;
  };

  // A difference of `size` bits whose first bit is 0 is negative: it counts up from
  // -(2^size - 1).
  static int Extend(int value, int size) {
    return value < (1 << (size - 1)) ? value - (1 << size) + 1 : value;
  }

  // For every 16 bits that start with a code, the code's length and symbol.
  std::vector<Entry> codes_ = std::vector<Entry>(std::size_t{1} << kMaxCodeLength);
};

struct ScanPart {
  DcComponent* component = nullptr;
  const DcHuffmanTable* table = nullptr;  // first scans only
};

// The restart marker that must end the interval just decoded; the next interval's data
// follows it.
bool PassRestart(EntropyBits& bits, int number) {
  std::uint8_t code = 0;
  if (bits.Overran() || !bits.EndMarker(code) || code != jpeg::kFirstRestart + number) {
    return false;
  }
  bits.StartNextRun();
  return true;
}

class ScanDecoder {
 public:
  ScanDecoder(const DcFrame& frame, const ScanHeader& scan, const std::vector<ScanPart>& parts,
              EntropyBits& bits)
      : scan_(scan), parts_(parts), bits_(bits), interleaved_(parts.size() > 1) {
    const DcComponent& only = *parts.front().component;
    unitsWide_ = interleaved_ ? frame.mcusWide : only.blocksWide;
    unitsHigh_ = interleaved_ ? frame.mcusHigh : only.blocksHigh;
  }

  bool Run(int restartInterval) {
    int untilRestart = restartInterval;
    int restartNumber = 0;
    for (int unitY = 0; unitY < unitsHigh_; ++unitY) {
      for (int unitX = 0; unitX < unitsWide_; ++unitX) {
        if (restartInterval > 0) {
          if (untilRestart == 0) {
            if (!PassRestart(bits_, restartNumber)) {
              return false;
            }
            restartNumber = (restartNumber + 1) % kRestartNumbers;
            predictions_.fill(0);
            untilRestart = restartInterval;
          }
          --untilRestart;
        }
        if (!DecodeUnit(unitX, unitY)) {
          return false;
        }
      }
      // Data that ran out has nothing more to give: stop at once instead of decoding zeros.
      if (bits_.Overran()) {
        return false;
      }
    }
    return true;
  }

 private:
  // One MCU of an interleaved scan, or one block of a scan of a single component.
  bool DecodeUnit(int unitX, int unitY) {
    for (std::size_t part = 0; part < parts_.size(); ++part) {
      DcComponent& component = *parts_[part].component;
      const int across = interleaved_ ? component.horizontalSampling : 1;
      const int down = interleaved_ ? component.verticalSampling : 1;
      const auto stride = static_cast<std::size_t>(component.planeWidth);
      std::int16_t* origin = component.dc.data() + static_cast<std::size_t>(unitY * down) * stride +
                             static_cast<std::size_t>(unitX * across);
      for (int y = 0; y < down; ++y) {
        for (int x = 0; x < across; ++x) {
          std::int16_t& coefficient =
              origin[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)];
          if (!DecodeBlock(part, coefficient)) {
            return false;
          }
        }
      }
    }
    return true;
  }

  bool DecodeBlock(std::size_t part, std::int16_t& coefficient) {
    if (scan_.highBit > 0) {
      bits_.Fill();
      if (bits_.Take(1) != 0) {
        coefficient = static_cast<std::int16_t>(coefficient | (1 << scan_.lowBit));
      }
      return true;
    }
    const std::optional<int> difference = parts_[part].table->DecodeDifference(bits_);
    if (!difference) {
      return false;
    }
    std::int64_t& prediction = predictions_[part];
    prediction += *difference;
    if (prediction > std::numeric_limits<std::int32_t>::max() ||
        prediction < std::numeric_limits<std::int32_t>::min()) {
      return false;
    }
    // Kept to 16 bits the way libjpeg keeps it, so both show the same picture.
    coefficient = static_cast<std::int16_t>(static_cast<std::uint32_t>(prediction) << scan_.lowBit);
    return true;
  }

  const ScanHeader& scan_;
  const std::vector<ScanPart>& parts_;
  EntropyBits& bits_;
  const bool interleaved_;
  int unitsWide_ = 0;
  int unitsHigh_ = 0;
  std::array<std::int64_t, kMaxPartsInScan> predictions_{};
};

}  // namespace

bool DecodeDcScan(DcFrame& frame, const ScanHeader& scan, const DcTables& tables,
                  int restartInterval, JpegStream& stream, std::optional<std::uint8_t>& markerMet) {
  if (scan.parts.empty() || scan.parts.size() > kMaxPartsInScan) {
    return false;
  }
  std::array<std::optional<DcHuffmanTable>, kTableSlots> built;
  std::vector<ScanPart> parts;
  for (const ScanHeader::Part& part : scan.parts) {
    const DcHuffmanTable* table = nullptr;
    if (scan.highBit == 0) {
      const auto slot = static_cast<std::size_t>(part.dcTable);
      if (slot >= kTableSlots || !tables[slot]) {
        return false;
      }
      if (!built[slot]) {
        built[slot] = DcHuffmanTable::Build(*tables[slot]);
        if (!built[slot]) {
          return false;
        }
      }
      table = &*built[slot];
    }
    parts.push_back({&frame.components[part.component], table});
  }
  EntropyBits bits(stream);
  if (!ScanDecoder(frame, scan, parts, bits).Run(restartInterval) || bits.Overran()) {
    return false;
  }
  for (const ScanPart& part : parts) {
    part.component->dcBit = scan.lowBit;
  }
  markerMet = bits.MarkerMet();
  return true;
}

}  // namespace veyla::picture
