#include "picture/jpeg_dc_scans.h"

#include <array>
#include <cstddef>
#include <limits>
#include <optional>

#include "common/jpeg_markers.h"

namespace veyla::picture {
namespace {

using jpeg::kFirstRestart;
constexpr int kRestartNumbers = 8;
constexpr std::size_t kMaxPartsInScan = 4;

// The restart marker that must end the interval just decoded; the next interval's data
// follows it.
bool PassRestart(EntropyBits& bits, int number) {
  std::uint8_t code = 0;
  if (bits.Overran() || !bits.EndMarker(code) || code != kFirstRestart + number) {
    return false;
  }
  bits.StartNextRun();
  return true;
}

class ScanDecoder {
 public:
  ScanDecoder(const DcFrame& frame, const DcScan& scan, EntropyBits& bits)
      : scan_(scan), bits_(bits), interleaved_(scan.parts.size() > 1) {
    const DcComponent& only = *scan.parts.front().component;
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
    for (std::size_t part = 0; part < scan_.parts.size(); ++part) {
      DcComponent& component = *scan_.parts[part].component;
      const int across = interleaved_ ? component.horizontalSampling : 1;
      const int down = interleaved_ ? component.verticalSampling : 1;
      const auto stride = static_cast<std::size_t>(component.planeWidth);
      std::int16_t* origin = component.dc.data() +
                             static_cast<std::size_t>(unitY * down) * stride +
                             static_cast<std::size_t>(unitX * across);
      for (int y = 0; y < down; ++y) {
        for (int x = 0; x < across; ++x) {
          std::int16_t& coefficient = origin[static_cast<std::size_t>(y) * stride +
                                             static_cast<std::size_t>(x)];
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
    const std::optional<int> difference = scan_.parts[part].table->DecodeDifference(bits_);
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
    coefficient = static_cast<std::int16_t>(static_cast<std::uint32_t>(prediction)
                                            << scan_.lowBit);
    return true;
  }

  const DcScan& scan_;
  EntropyBits& bits_;
  const bool interleaved_;
  int unitsWide_ = 0;
  int unitsHigh_ = 0;
  std::array<std::int64_t, kMaxPartsInScan> predictions_{};
};

}  // namespace

bool DecodeDcScan(const DcFrame& frame, const DcScan& scan, int restartInterval,
                  EntropyBits& bits) {
  if (scan.parts.empty() || scan.parts.size() > kMaxPartsInScan) {
    return false;
  }
  ScanDecoder decoder(frame, scan, bits);
  return decoder.Run(restartInterval) && !bits.Overran();
}

}  // namespace veyla::picture
