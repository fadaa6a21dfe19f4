#include "app/commands/carrier_examination.h"

#include <optional>

#include "app/commands/end_windows.h"
#include "carrier/block_walk.h"
#include "carrier/motion_photo.h"

namespace veyla::app {

namespace {

// Where the picture in front of the blocks that end at `end` ends.
Result<std::uint64_t> PictureEnd(platform::File& file, std::uint64_t end, bool hasBlocks) {
  if (!hasBlocks) return end;
  carrier::BlockWalk walk(file, end);
  for (;;) {
    auto next = walk.Next();
    if (!next) return next.error();
    if (!next.value()) return walk.StopOffset();
  }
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

}  // namespace

Result<CarrierFinding> ExamineCarrier(ReadCarrier& carrier, MotionPhotoLook look) {
  const carrier::TailReport& report = carrier.tail;
  platform::File& file = carrier.file;
  if (report.state == carrier::TailState::Torn) {
    CarrierFinding finding;
    finding.state = CarrierState::TornTail;
    if (look == MotionPhotoLook::Look) {
      auto motion = carrier::FindMotionPhotoUnderBlocks(file, report.from);
      if (!motion) return motion.error();
      finding.motionPhoto = motion.value().has_value();
    }
    return finding;
  }
  EndWindows windows(file, report.size);
  auto finding = IntactFinding(windows, report.size);
  if (!finding || look == MotionPhotoLook::Skip) return finding;
  // The picture ends where its blocks begin (the file's end when it has none); the windows
  // serve the look for a motion photo there.
  auto pictureEnd =
      PictureEnd(file, report.size, finding.value().state == CarrierState::Message);
  if (!pictureEnd) return pictureEnd.error();
  auto motion = carrier::FindMotionPhoto(windows.Source(), pictureEnd.value());
  if (!motion) return motion.error();
  finding.value().motionPhoto = motion.value().has_value();
  return finding;
}

}  // namespace veyla::app
