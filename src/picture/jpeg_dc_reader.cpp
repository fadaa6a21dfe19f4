#include "picture/jpeg_dc_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <optional>
#include <utility>

#include "common/bytes.h"
#include "common/jpeg_markers.h"
#include "picture/decoded_picture.h"
#include "picture/jpeg_dc_frame.h"
#include "picture/jpeg_stream.h"

namespace veyla::picture {
namespace {

using namespace jpeg;  // the marker codes

// How much of an application segment tells what it is: "JFIF\0" and its version and density
// (14 bytes), "Adobe" and its version, flags and colour transform (12 bytes).
constexpr std::size_t kJfifLength = 14;
constexpr std::size_t kAdobeLength = 12;
constexpr std::size_t kAdobeTransformAt = 11;

// The DC tables libjpeg puts in slots 0 and 1 when a file has defined none there by its first
// scan (motion-JPEG frames leave them out): the usual luminance and chrominance tables.
HuffmanDefinition StandardDcTable(const std::array<std::uint8_t, 16>& counts) {
  HuffmanDefinition table;
  table.counts = counts;
  table.symbolCount = 12;
  std::iota(table.symbols.begin(), table.symbols.begin() + table.symbolCount, 0);
  return table;
}
constexpr std::array<std::uint8_t, 16> kLuminanceDcCounts{0, 1, 5, 1, 1, 1, 1, 1,
                                                          1, 0, 0, 0, 0, 0, 0, 0};
constexpr std::array<std::uint8_t, 16> kChrominanceDcCounts{0, 3, 1, 1, 1, 1, 1, 1,
                                                            1, 1, 1, 0, 0, 0, 0, 0};

enum class Step { Continue, Decoded, NotHandled, Damaged };

class DcReader {
 public:
  DcReader(JpegStream& stream, PixelSize area, double devicePixelRatio)
      : stream_(stream), area_(area), devicePixelRatio_(devicePixelRatio) {}

  DcReading Run() {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    Step step = stream_.ReadByte(first) && stream_.ReadByte(second) && first == kMarkerPrefix &&
                        second == kStartOfImage
                    ? Step::Continue
                    : Step::NotHandled;
    while (step == Step::Continue) {
      std::uint8_t code = 0;
      step = NextMarker(code) ? OnMarker(code) : Fault();
    }
    if (step == Step::Decoded) {
      return {DcReadOutcome::Decoded, std::move(*eighth_), Original(), RecordedOrientation()};
    }
    const auto outcome =
        step == Step::NotHandled ? DcReadOutcome::NotHandled : DcReadOutcome::Damaged;
    return {outcome, {}, {}, RecordedOrientation()};
  }

 private:
  PixelSize Original() const { return {frame_->width, frame_->height}; }
  Orientation RecordedOrientation() const { return orientation_.value_or(Orientation::Upright); }

  // A fault before the picture is taken on is libjpeg's to judge; after, it is damage.
  Step Fault() const { return committed_ ? Step::Damaged : Step::NotHandled; }

  bool NextMarker(std::uint8_t& code) {
    if (pendingMarker_) {
      code = *pendingMarker_;
      pendingMarker_.reset();
      return true;
    }
    if (committed_) {
      return stream_.NextMarker(code, false);
    }
    // In the header one segment follows another directly; anything else is libjpeg's.
    std::uint8_t prefix = 0;
    return stream_.ReadByte(prefix) && prefix == kMarkerPrefix && stream_.ReadMarkerCode(code);
  }

  Step OnMarker(std::uint8_t code) {
    if (code == kEndOfImage) {
      return committed_ ? Finish() : Step::NotHandled;
    }
    if (StandsAlone(code)) {
      return Step::Continue;  // a stray restart marker, or TEM: they carry nothing
    }
    if (code == kArithmeticTables && !committed_) {
      return Step::NotHandled;  // arithmetic coding is libjpeg's; in a Huffman-coded file, unused
    }
    std::vector<std::uint8_t> body;
    if (!ReadBody(body)) {
      return Fault();
    }
    switch (code) {
      case kProgressiveFrame:
        if (frame_) {
          return Fault();
        }
        frame_ = ParseFrame(body);
        return frame_ ? Step::Continue : Fault();
      case kHuffmanTables:
        return ParseHuffmanTables(body, dcTables_) ? Step::Continue : Fault();
      case kQuantisationTables:
        return ParseQuantisationTables(body, dcQuantisers_) ? Step::Continue : Fault();
      case kRestartInterval:
        if (body.size() != 2) {
          return Fault();
        }
        restartInterval_ = LoadBe16(std::span<const std::uint8_t>(body).first<2>());
        return Step::Continue;
      case kStartOfScan:
        return ReadScan(body);
      case kArithmeticTables:
      case kNumberOfLines:
      case kComment:
        return Step::Continue;
      default:
        if (code >= kFirstApplication && code <= kLastApplication) {
          return ReadApplicationSegment(code, body);
        }
        return Fault();  // another frame, a second start of image, an unknown marker
    }
  }

  // The bytes after the segment's length field, which counts itself.
  bool ReadBody(std::vector<std::uint8_t>& body) {
    std::array<std::uint8_t, 2> length{};
    if (!stream_.Read(length) || LoadBe16(length) < 2) {
      return false;
    }
    body.resize(LoadBe16(length) - std::size_t{2});
    return stream_.Read(body);
  }

  // The first Exif block before the scans tells how the picture stands, as libjpeg's header
  // reading sees it; a later one, or one after the scans have begun, is passed over. Besides
  // Exif, only the JFIF and Adobe segments matter here: they tell how three components are
  // coded.
  Step ReadApplicationSegment(std::uint8_t code, std::span<const std::uint8_t> body) {
    if (code == kExifApplication && !orientation_ && !committed_ && IsExifBlock(body)) {
      orientation_ = OrientationFromExif(body);
    }
    if (code == kJfifApplication && body.size() >= kJfifLength &&
        std::memcmp(body.data(), "JFIF", 5) == 0) {
      sawJfif_ = true;
    }
    if (code == kAdobeApplication && body.size() >= kAdobeLength &&
        std::memcmp(body.data(), "Adobe", 5) == 0) {
      adobeTransform_ = body[kAdobeTransformAt];
    }
    return Step::Continue;
  }

  // Three components are YCbCr unless the file says, or its component names suggest, plain
  // RGB: the same guess libjpeg makes.
  bool ColoursAreOurs() const {
    const auto& components = frame_->components;
    if (components.size() == 1 || sawJfif_) {
      return true;
    }
    if (adobeTransform_) {
      return *adobeTransform_ != 0;
    }
    return !(components[0].id == 'R' && components[1].id == 'G' && components[2].id == 'B');
  }

  // The eighth must cover the size the picture is made at, as stored, and the eighth and the DC
  // planes together stay within what any decoder may build (a forged size in a tiny file would
  // otherwise cost a lot of memory before its data runs out).
  bool TakesPicture() const {
    const PixelSize drawn = TargetSize(Original(), area_, RecordedOrientation(), devicePixelRatio_);
    std::uint64_t bytes =
        std::uint64_t(frame_->EighthWidth()) * std::uint64_t(frame_->EighthHeight()) * 4;
    for (const DcComponent& component : frame_->components) {
      bytes += std::uint64_t(component.planeWidth) * std::uint64_t(component.planeHeight) *
               sizeof(std::int16_t);
    }
    return ColoursAreOurs() && frame_->EighthWidth() >= drawn.width &&
           frame_->EighthHeight() >= drawn.height &&
           bytes <= static_cast<std::uint64_t>(kMaxDecodedBytes);
  }

  void Commit() {
    committed_ = true;
    for (DcComponent& component : frame_->components) {
      component.dc.assign(static_cast<std::size_t>(component.planeWidth) *
                              static_cast<std::size_t>(component.planeHeight),
                          0);
    }
    if (!dcTables_[0]) dcTables_[0] = StandardDcTable(kLuminanceDcCounts);
    if (!dcTables_[1]) dcTables_[1] = StandardDcTable(kChrominanceDcCounts);
  }

  Step ReadScan(std::span<const std::uint8_t> body) {
    if (!frame_) {
      return Fault();
    }
    const std::optional<ScanHeader> scan = ParseScanHeader(body, *frame_);
    if (!scan) {
      return Fault();
    }
    if (!committed_) {
      if (!TakesPicture()) {
        return Step::NotHandled;
      }
      Commit();
    }
    // Each component keeps the quantiser it had at its first scan, whatever comes later.
    for (const ScanHeader::Part& part : scan->parts) {
      DcComponent& component = frame_->components[part.component];
      if (!component.dcQuantiser) {
        component.dcQuantiser = dcQuantisers_[static_cast<std::size_t>(component.quantTable)];
        if (!component.dcQuantiser) {
          return Step::Damaged;
        }
      }
    }
    return scan->IsDc() ? DecodeDc(*scan) : SkipScanData();
  }

  Step DecodeDc(const ScanHeader& scan) {
    if (!DecodeDcScan(*frame_, scan, dcTables_, restartInterval_, stream_, pendingMarker_)) {
      return Step::Damaged;
    }
    return EveryDcComplete() ? Finish() : Step::Continue;
  }

  // The scans of AC coefficients are passed over up to the marker that ends them.
  Step SkipScanData() {
    std::uint8_t code = 0;
    if (!stream_.NextMarker(code, true)) {
      return Step::Damaged;
    }
    pendingMarker_ = code;
    return Step::Continue;
  }

  bool EveryDcComplete() const {
    return std::all_of(frame_->components.begin(), frame_->components.end(),
                       [](const DcComponent& component) { return component.dcBit == 0; });
  }

  Step Finish() {
    eighth_ = DcPicture(*frame_);
    return eighth_ ? Step::Decoded : Step::Damaged;
  }

  JpegStream& stream_;
  PixelSize area_;
  double devicePixelRatio_ = 1.0;
  std::optional<Orientation> orientation_;
  bool committed_ = false;
  std::optional<DcFrame> frame_;
  DcTables dcTables_;
  std::array<std::optional<std::uint16_t>, kTableSlots> dcQuantisers_;
  int restartInterval_ = 0;
  bool sawJfif_ = false;
  std::optional<std::uint8_t> adobeTransform_;
  std::optional<std::uint8_t> pendingMarker_;
  std::optional<Pixels> eighth_;
};

}  // namespace

DcReading ReadJpegDcPicture(FileChunks& chunks, PixelSize area, double devicePixelRatio) {
  JpegStream stream(chunks);
  return DcReader(stream, area, devicePixelRatio).Run();
}

}  // namespace veyla::picture
