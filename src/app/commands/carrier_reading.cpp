#include "app/commands/carrier_reading.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <span>
#include <utility>

#include "carrier/byte_source.h"
#include "carrier/motion_photo.h"

namespace veyla::app {

namespace {

// Reads of one open file for check, through two windows each read at most once: the file's
// last bytes and its first bytes. What check looks at (the trailer, a maker's trailer in front
// of it, the first segments of the picture) mostly lies in them, so a small file costs one read
// and a large one two; any other read goes to the file.
class EndWindows {
 public:
  static constexpr std::size_t kWindow = 4096;

  // `size`: the file's size under the caller's lock. The file must outlive this object.
  EndWindows(platform::File& file, std::uint64_t size) : file_(file), size_(size) {}

  // Fills `into` from `offset` on; fewer bytes only at the end of the file.
  Result<std::size_t> Read(std::uint64_t offset, std::span<std::uint8_t> into) {
    const std::uint64_t lastFrom = size_ - std::min<std::uint64_t>(size_, kWindow);
    // A small file lies wholly in the last window, which then serves the first bytes too.
    const bool inLast = offset >= lastFrom;
    const bool inFirst = offset + into.size() <= kWindow;
    if (!inLast && !inFirst) return file_.ReadAt(offset, into);
    auto window = inLast ? Filled(last_, lastFrom) : Filled(first_, 0);
    if (!window) return window.error();
    const ByteString& bytes = window.value()->bytes;
    const std::uint64_t at = offset - window.value()->from;
    if (at >= bytes.size()) return std::size_t{0};
    const std::size_t count = std::min(into.size(), bytes.size() - static_cast<std::size_t>(at));
    // A read that runs past the first window goes to the file as a whole.
    if (!inLast && count < into.size()) return file_.ReadAt(offset, into);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), count, into.begin());
    return count;
  }

  carrier::ByteSource Source() {
    return
        [this](std::uint64_t offset, std::span<std::uint8_t> into) { return Read(offset, into); };
  }

 private:
  struct Window {
    std::uint64_t from = 0;
    ByteString bytes;
    bool read = false;
  };

  // The window at `from` of up to kWindow bytes, read on first use.
  Result<const Window*> Filled(Window& window, std::uint64_t from) {
    if (!window.read) {
      window.from = from;
      window.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, size_ - from)));
      auto got = file_.ReadAt(from, window.bytes);
      if (!got) return got.error();
      window.bytes.resize(got.value());
      window.read = true;
    }
    return &window;
  }

  platform::File& file_;
  std::uint64_t size_;
  Window last_;
  Window first_;
};

CarrierFinding TornFinding() {
  CarrierFinding finding;
  finding.state = CarrierState::TornTail;
  return finding;
}

// The state of an intact file, from its last 12 bytes (a shorter file has no trailer).
Result<CarrierFinding> IntactFinding(EndWindows& windows, std::uint64_t size) {
  ByteString tail(size >= carrier::kTrailerSize ? carrier::kTrailerSize : 0);
  if (auto got = windows.Read(size - tail.size(), tail); !got) return got.error();
  CarrierFinding finding;
  // A trailer whose ciphertext cannot fit in front of it ends no readable block.
  const carrier::Trailer trailer = carrier::ParseTrailer(tail);
  if (carrier::HasMarker(tail) && carrier::BlockStart(trailer, size)) {
    finding.state = CarrierState::Message;
    finding.trailer = trailer;
  }
  return finding;
}

// Whether the file starts with a JPEG's start of image and next marker and ends, in its last
// window, otherwise than in its end of image. Cameras pad some pictures with zero or FF bytes
// behind that marker, so those are passed over; a window of padding alone tells nothing.
Result<bool> StartsButDoesNotEndAsJpeg(EndWindows& windows, std::uint64_t size) {
  constexpr std::array<std::uint8_t, 3> kStart = {0xFF, 0xD8, 0xFF};
  std::array<std::uint8_t, kStart.size()> start{};
  if (size < start.size()) return false;
  if (auto got = windows.Read(0, start); !got) return got.error();
  if (start != kStart) return false;
  ByteString last(static_cast<std::size_t>(std::min<std::uint64_t>(size, EndWindows::kWindow)));
  if (auto got = windows.Read(size - last.size(), last); !got) return got.error();
  const auto padding = [](std::uint8_t byte) { return byte == 0x00 || byte == 0xFF; };
  auto end = std::find_if_not(last.rbegin(), last.rend(), padding);
  if (end == last.rend()) return false;
  // The end marker's FF may itself look like padding: FF D9 is found as D9 with FF before it.
  return !(*end == 0xD9 && std::next(end) != last.rend() && *std::next(end) == 0xFF);
}

}  // namespace

Result<CarrierFinding> ExamineCarrier(ReadCarrier& carrier, MotionPhotoLook look) {
  const carrier::TailReport& report = carrier.tail;
  const bool torn = report.state == carrier::TailState::Torn;
  EndWindows windows(carrier.file, report.size);
  auto finding = torn ? Result<CarrierFinding>(TornFinding()) : IntactFinding(windows, report.size);
  if (!finding || look == MotionPhotoLook::Skip) return finding;
  // The picture lies in front of the blocks, which end where a torn tail begins; the windows
  // serve the walk back to it and the look there.
  auto motion =
      carrier::FindMotionPhotoUnderBlocks(windows.Source(), torn ? report.from : report.size);
  if (!motion) return motion.error();
  finding.value().motionPhoto = motion.value().has_value();
  if (finding.value().state == CarrierState::NoMessage && !finding.value().motionPhoto) {
    auto stray = StartsButDoesNotEndAsJpeg(windows, report.size);
    if (!stray) return stray.error();
    finding.value().strayEnd = stray.value();
  }
  return finding;
}

Result<ReadCarrier> OpenForReading(const std::filesystem::path& path,
                                   const platform::LockWait& wait) {
  auto file = platform::File::OpenForReading(path);
  if (!file) return file.error();
  if (auto locked = file.value().Lock(platform::LockMode::Shared, wait); !locked) {
    return locked.error();
  }
  auto tail = carrier::InspectTail(file.value());
  if (!tail) return tail.error();
  return ReadCarrier{std::move(file).value(), tail.value()};
}

Result<ReadCarrier> OpenListedForReading(const platform::Folder* folder,
                                         const std::filesystem::path& name, bool followLink,
                                         const platform::LockWait& wait) {
  auto listed = platform::File::OpenListedForReading(folder, name, followLink,
                                                     platform::LockMode::Shared, wait);
  if (!listed) return listed.error();
  platform::File& file = listed.value().file;
  auto tail = carrier::InspectTail(file, listed.value().size);
  if (!tail) return tail.error();
  return ReadCarrier{std::move(file), tail.value()};
}

}  // namespace veyla::app
