/*
 * Parses the bodies of the marker segments the DC scan reader needs, each read through a
 * bounds-checked Cursor. ParseFrame turns the frame header into a DcFrame: it records each
 * component, works out the MCU grid and each component's block counts and plane sizes, and refuses
 * sampling factors that do not divide the largest ones. ParseHuffmanTables keeps only the DC table
 * definitions, and ParseQuantisationTables keeps only entry 0 of each table. ParseScanHeader needs
 * the parsed frame, because it maps the scan's component ids to indices into the frame's
 * components and checks its band and bits against the frame.
 */
#include <algorithm>
#include <numeric>

#include "common/bytes.h"
#include "picture/jpeg_dc_frame.h"

namespace veyla::picture {
namespace {

// A sampling factor is a 4-bit nibble; only 1 to 4 are accepted.
constexpr int kMaxSampling = 4;
constexpr int kMaxDimension = 65500;  // libjpeg's limit
constexpr std::uint8_t kAcTableClass = 0x10;
constexpr int kMaxLowBit = 13;
constexpr int kLastCoefficient = 63;
constexpr int kMaxBlocksInMcu = 10;
constexpr std::size_t kMaxComponentsInScan = 4;

// Reads a segment's body front to back; every read past its end fails.
class Cursor {
 public:
  // Each read moves the start of the span forward; a read that asks for more than is left fails
  // and consumes nothing.
  explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Left() const { return bytes_.size(); }
  bool Byte(std::uint8_t& out) {
    if (bytes_.empty()) return false;
    out = bytes_.front();
    bytes_ = bytes_.subspan(1);
    return true;
  }
  bool Take(std::size_t count, std::span<const std::uint8_t>& out) {
    if (bytes_.size() < count) return false;
    out = bytes_.first(count);
    bytes_ = bytes_.subspan(count);
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// A component's three bytes in the frame header: its id, its sampling factors, and its
// quantisation table.
bool ParseComponent(std::span<const std::uint8_t, 3> bytes, DcComponent& component) {
  component.id = bytes[0];
  // The high nibble is the horizontal factor and the low nibble the vertical one, so 0x21 gives 2
  // across and 1 down.
  component.horizontalSampling = bytes[1] >> 4;
  component.verticalSampling = bytes[1] & 0x0F;
  component.quantTable = bytes[2];
  return component.horizontalSampling >= 1 && component.horizontalSampling <= kMaxSampling &&
         component.verticalSampling >= 1 && component.verticalSampling <= kMaxSampling &&
         component.quantTable < static_cast<int>(kTableSlots);
}

// Takes long long so that width × sampling cannot overflow int; 17 pixels over 8 gives (17 + 7) /
// 8 = 3.
int DivideRoundingUp(long long value, long long divisor) {
  return static_cast<int>((value + divisor - 1) / divisor);
}

constexpr long long kBlockSize = 8;

// Works out the MCU grid and each component's blocks from the sizes and sampling factors.
void LayOutBlocks(DcFrame& frame) {
  // The maxima start from the frame's own initial values and grow to the largest factor of any
  // component.
  for (const DcComponent& component : frame.components) {
    frame.maxHorizontalSampling =
        std::max(frame.maxHorizontalSampling, component.horizontalSampling);
    frame.maxVerticalSampling = std::max(frame.maxVerticalSampling, component.verticalSampling);
  }
  const long long mcuWidth = kBlockSize * frame.maxHorizontalSampling;
  const long long mcuHeight = kBlockSize * frame.maxVerticalSampling;
  frame.mcusWide = DivideRoundingUp(frame.width, mcuWidth);
  frame.mcusHigh = DivideRoundingUp(frame.height, mcuHeight);
  // Planes are padded to whole MCUs. Take 100 × 60 pixels in 4:2:0, with Y at 2×2 and Cb and Cr at
  // 1×1: the MCU is 16 × 16 and the grid is 7 × 4. Y has 13 × 8 blocks in a 14 × 8 plane, and Cb
  // has 7 × 4 blocks in a 7 × 4 plane.
  for (DcComponent& component : frame.components) {
    component.blocksWide = DivideRoundingUp(
        static_cast<long long>(frame.width) * component.horizontalSampling, mcuWidth);
    component.blocksHigh = DivideRoundingUp(
        static_cast<long long>(frame.height) * component.verticalSampling, mcuHeight);
    component.planeWidth = frame.mcusWide * component.horizontalSampling;
    component.planeHeight = frame.mcusHigh * component.verticalSampling;
  }
}

// With a largest factor of 3, a component sampled at 2 fails (3 % 2 != 0) and the frame is
// refused.
bool SamplingDividesEvenly(const DcFrame& frame) {
  return std::all_of(frame.components.begin(), frame.components.end(),
                     [&](const DcComponent& component) {
                       return frame.maxHorizontalSampling % component.horizontalSampling == 0 &&
                              frame.maxVerticalSampling % component.verticalSampling == 0;
                     });
}

}  // namespace

std::optional<DcFrame> ParseFrame(std::span<const std::uint8_t> body) {
  // The precision, the height and width, the number of components; then three bytes for each.
  constexpr std::size_t kComponentsAt = 6;
  // The header must hold 8-bit precision and 1 or 3 components, and must be exactly that long:
  // three components need 6 + 9 = 15 bytes.
  if (body.size() < kComponentsAt || body[0] != 8 || (body[5] != 1 && body[5] != 3) ||
      body.size() != kComponentsAt + std::size_t{body[5]} * 3) {
    return std::nullopt;
  }
  DcFrame frame;
  frame.height = LoadBe16(body.subspan<1, 2>());
  frame.width = LoadBe16(body.subspan<3, 2>());
  // A height of 0 is refused along with anything above the limit.
  if (frame.width == 0 || frame.height == 0 || frame.width > kMaxDimension ||
      frame.height > kMaxDimension) {
    return std::nullopt;
  }
  frame.components.resize(body[5]);
  for (std::size_t i = 0; i < frame.components.size(); ++i) {
    if (!ParseComponent(body.subspan(kComponentsAt + 3 * i).first<3>(), frame.components[i])) {
      return std::nullopt;
    }
  }
  // The layout must come first: the divisibility check reads the largest sampling factors that
  // LayOutBlocks works out.
  LayOutBlocks(frame);
  if (!SamplingDividesEvenly(frame)) {
    return std::nullopt;
  }
  return frame;
}

// A segment may define several tables one after another. Bit 0x10 of the first byte marks an AC
// table. Any other high bit leaves a slot of 16 or more, which is refused. A later DC definition
// for a slot replaces the earlier one.
bool ParseHuffmanTables(std::span<const std::uint8_t> body, DcTables& dcTables) {
  Cursor cursor(body);
  while (cursor.Left() > 0) {
    std::uint8_t slot = 0;
    std::span<const std::uint8_t> counts;
    if (!cursor.Byte(slot) || !cursor.Take(16, counts)) {
      return false;
    }
    const bool ac = (slot & kAcTableClass) != 0;
    slot = static_cast<std::uint8_t>(slot & ~kAcTableClass);
    const int total = std::accumulate(counts.begin(), counts.end(), 0);
    std::span<const std::uint8_t> symbols;
    // The symbol count is the sum of the 16 length counts and must not exceed 256. Symbols are
    // read past for AC tables too, so that the next table starts in the right place.
    if (slot >= kTableSlots || total > 256 ||
        !cursor.Take(static_cast<std::size_t>(total), symbols)) {
      return false;
    }
    if (!ac) {
      HuffmanDefinition definition;
      std::copy(counts.begin(), counts.end(), definition.counts.begin());
      std::copy(symbols.begin(), symbols.end(), definition.symbols.begin());
      definition.symbolCount = total;
      dcTables[slot] = definition;
    }
  }
  return true;
}

bool ParseQuantisationTables(std::span<const std::uint8_t> body,
                             std::array<std::optional<std::uint16_t>, kTableSlots>& dcEntries) {
  Cursor cursor(body);
  while (cursor.Left() > 0) {
    std::uint8_t slot = 0;
    if (!cursor.Byte(slot)) {
      return false;
    }
    // A high nibble other than 0 means 16-bit entries.
    const bool wide = (slot >> 4) != 0;
    slot &= 0x0F;
    if (slot >= kTableSlots) {
      return false;
    }
    // A table cut short keeps the entries it has, the rest being 1, as in libjpeg.
    const std::size_t entrySize = wide ? 2 : 1;
    // A full table takes 64 entries. A short one takes whatever whole entries remain: with 10
    // bytes left in an 8-bit table, 10 entries are read. If none remain, entry 0 is stored as 1.
    const std::size_t entries = std::min<std::size_t>(64, cursor.Left() / entrySize);
    std::span<const std::uint8_t> values;
    if (!cursor.Take(entries * entrySize, values)) {
      return false;
    }
    std::uint16_t first = 1;
    if (entries > 0) {
      first = wide ? LoadBe16(values.first<2>()) : values[0];
    }
    dcEntries[slot] = first;
  }
  return true;
}

std::optional<ScanHeader> ParseScanHeader(std::span<const std::uint8_t> body,
                                          const DcFrame& frame) {
  // The number of components, two bytes for each (its id, its tables), then three for the band
  // and the bits.
  const std::size_t count = body.empty() ? 0 : body[0];
  // The body must match its component count exactly: three components need 1 + 6 + 3 = 10 bytes.
  if (count < 1 || count > kMaxComponentsInScan || body.size() != 1 + count * 2 + 3) {
    return std::nullopt;
  }
  ScanHeader scan;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t id = body[1 + 2 * i];
    const auto found = std::find_if(frame.components.begin(), frame.components.end(),
                                    [id](const DcComponent& c) { return c.id == id; });
    if (found == frame.components.end()) {
      return std::nullopt;
    }
    const auto index = static_cast<std::size_t>(found - frame.components.begin());
    if (std::any_of(scan.parts.begin(), scan.parts.end(),
                    [index](const ScanHeader::Part& part) { return part.component == index; })) {
      return std::nullopt;  // the same component twice
    }
    // Only the high nibble, which selects the DC table, is kept; the AC selector is ignored.
    scan.parts.push_back({index, body[2 + 2 * i] >> 4});
  }
  const std::span<const std::uint8_t, 3> band = body.last<3>();
  scan.spectralStart = band[0];
  scan.spectralEnd = band[1];
  scan.highBit = band[2] >> 4;
  scan.lowBit = band[2] & 0x0F;

  // A DC scan must have an end of 0 and may be interleaved. Any other band must be ordered, must
  // end at 63 or below, and must cover one component.
  const bool bandValid = scan.IsDc() ? scan.spectralEnd == 0
                                     : scan.spectralStart <= scan.spectralEnd &&
                                           scan.spectralEnd <= kLastCoefficient && count == 1;
  // A refinement must send the bit just below the last one: high 1 with low 0 passes, high 2 with
  // low 0 is refused.
  const bool bitsValid =
      (scan.highBit == 0 || scan.lowBit == scan.highBit - 1) && scan.lowBit <= kMaxLowBit;
  // Only interleaved scans are held to the block limit: Y at 2×2 plus Cb and Cr at 1×1 makes 6
  // blocks, which passes.
  int blocksInMcu = 0;
  for (const ScanHeader::Part& part : scan.parts) {
    const DcComponent& component = frame.components[part.component];
    blocksInMcu += component.horizontalSampling * component.verticalSampling;
  }
  if (!bandValid || !bitsValid || (count > 1 && blocksInMcu > kMaxBlocksInMcu)) {
    return std::nullopt;
  }
  return scan;
}

}  // namespace veyla::picture
