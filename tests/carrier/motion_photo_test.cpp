// Recognising motion photos: the JPEG marker walk to the XMP packet, the XMP fields of the two
// Google layouts, and Samsung's trailer, on files laid out by hand.

#include "carrier/motion_photo.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "carrier/hidden_block.h"
#include "carrier/jpeg_segments.h"
#include "support/hidden_blocks.h"
#include "support/motion_photos.h"
#include "support/whole_files.h"

namespace veyla::testing {
namespace {

using carrier::MotionPhotoKind;

// Reads an in-memory file as a ByteSource. An offset at or past the end gives 0 bytes, and a read
// near the end gives only what is left. The source holds a reference, so the bytes must outlive
// it.
carrier::ByteSource SourceOf(const ByteString& bytes) {
  return [&bytes](std::uint64_t offset, std::span<std::uint8_t> into) -> Result<std::size_t> {
    if (offset >= bytes.size()) return std::size_t{0};
    const std::size_t n = std::min<std::size_t>(into.size(), bytes.size() - offset);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), n, into.begin());
    return n;
  };
}

// A failed search counts as a test failure and is then treated as no motion photo found.
std::optional<carrier::MotionPhoto> Found(const ByteString& file) {
  auto found = carrier::FindMotionPhoto(SourceOf(file), file.size());
  EXPECT_TRUE(found.ok());
  return found.ok() ? found.value() : std::nullopt;
}

// An APP1 segment with the Exif signature and 300 fill bytes, placed in front of the XMP so the
// walk must step over a segment first.
ByteString Exif() {
  return Segment(0xE1, Concat({Bytes(std::string_view("Exif\0\0", 6)), ByteString(300, 0x11)}));
}

TEST(MotionPhoto, RecognisesEachLayoutAndOnlyWhatFits) {
  const ByteString video = VideoStandIn(40);
  // Builders for the three layouts, each with the same 40-byte video at the end of the file.
  const auto micro = [&](std::string_view flag, std::string_view offset) {
    return Concat({JpegWith({XmpSegment(MicroVideoXmp(flag, offset))}), video});
  };
  const auto directory = [&](const std::vector<DirectoryItem>& items) {
    return Concat({JpegWith({XmpSegment(DirectoryXmp(items))}), video});
  };
  const ByteString samsungData = SamsungData(0x0A30, "MotionPhoto_Data", video);
  const auto samsung = [&](const std::vector<SamsungEntry>& entries, long count = -1) {
    return Concat({JpegWith({}), samsungData, SamsungDirectory(entries, count)});
  };
  // The size of the Samsung data block, which the entries below use to point at it.
  const auto back = static_cast<std::uint32_t>(samsungData.size());
  // Cut to 60 bytes, so the XMP segment's declared length runs past the end of the file.
  ByteString cutShort = micro("1", "40");
  cutShort.resize(60);
  const std::size_t samsungFromEnd = samsungData.size() + SamsungDirectory({{}}).size();

  struct Case {
    const char* what;
    ByteString file;
    std::optional<MotionPhotoKind> kind;
    std::uint64_t fromEnd = 0;
  };
  // Each case is either a layout that must be recognised, with its video's distance from the end,
  // or a near miss that must give nothing. The near misses include a flag or offset that does not
  // fit, a directory without a usable video item, and a Samsung directory that is short or points
  // before the start. Others are XMP after the image data, XMP that is not XML, and bytes that do
  // not start as a JPEG. With a 10-byte item behind a 30-byte video, the distance is 40, because
  // it counts every item behind the video.
  const Case cases[] = {
      {"micro video", micro("1", "40"), MotionPhotoKind::MicroVideo, 40},
      {"micro video behind Exif and fill bytes",
       Concat({JpegWith({Exif(), ByteString{0xFF}, XmpSegment(MicroVideoXmp("1", "40"))}),
               video}),
       MotionPhotoKind::MicroVideo, 40},
      {"micro video flag 0", micro("0", "40"), std::nullopt},
      {"micro video offset 0", micro("1", "0"), std::nullopt},
      {"micro video offset past the start", micro("1", "100000"), std::nullopt},
      {"micro video offset not a number", micro("1", "-40"), std::nullopt},
      {"directory", directory({{"Primary", "0"}, {"MotionPhoto", "40"}}),
       MotionPhotoKind::ContainerDirectory, 40},
      {"directory, an item behind the video",
       directory({{"Primary", "0"}, {"MotionPhoto", "30"}, {"Depth", "10"}}),
       MotionPhotoKind::ContainerDirectory, 40},
      {"directory without a video item", directory({{"Primary", "0"}, {"Depth", "40"}}),
       std::nullopt},
      {"directory, video without a length", directory({{"Primary", "0"}, {"MotionPhoto", ""}}),
       std::nullopt},
      {"directory, video longer than the file", directory({{"MotionPhoto", "99999"}}),
       std::nullopt},
      {"Samsung trailer", samsung({{0x0A01, back, 4}, {0x0A30, back, back}}),
       MotionPhotoKind::SamsungTrailer, samsungFromEnd + 12},
      {"Samsung trailer without a video entry", samsung({{0x0A01, back, back}}), std::nullopt},
      {"Samsung trailer claiming more entries than it holds", samsung({{0x0A30, back, back}}, 9),
       std::nullopt},
      {"Samsung entry reaching before the start", samsung({{0x0A30, 0x7FFFFFFF, back}}),
       std::nullopt},
      {"XMP behind the image data",
       Concat({JpegWith({}), XmpSegment(MicroVideoXmp("1", "40")), video}), std::nullopt},
      {"XMP segment longer than the file", cutShort, std::nullopt},
      {"XMP that is no XML", Concat({JpegWith({XmpSegment("<x:xmpmeta GCamera:Micro")}), video}),
       std::nullopt},
      {"XMP signature in a file that is no JPEG",
       Concat({ByteString{0, 0}, micro("1", "40")}), std::nullopt},
      {"ordinary picture", kPictureStandIn, std::nullopt},
      {"empty file", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto found = Found(c.file);
    // Presence must match first; kind and distance are compared only when something was found.
    ASSERT_EQ(found.has_value(), c.kind.has_value());
    if (found) {
      EXPECT_EQ(found->kind, *c.kind);
      EXPECT_EQ(found->videoFromEnd, c.fromEnd);
    }
  }
}

// The bytes of the packet, and only those; a failed read is the caller's error, not "none".
TEST(MotionPhoto, TheMarkerWalkGivesThePacketAndPassesReadErrorsOn) {
  const std::string xmp = MicroVideoXmp("1", "40");
  const ByteString file = JpegWith({Exif(), XmpSegment(xmp)});
  // FindXmpPacket gives exactly the XML text of the XMP segment, without its header, even with an
  // Exif segment in front of it.
  auto packet = carrier::FindXmpPacket(SourceOf(file), file.size());
  ASSERT_TRUE(packet.ok());
  ASSERT_TRUE(packet.value().has_value());
  EXPECT_EQ(*packet.value(), Bytes(xmp));

  // Every read from this source fails, and FindMotionPhoto must pass the Io error on rather than
  // report that no motion photo exists.
  const carrier::ByteSource failing = [](std::uint64_t, std::span<std::uint8_t>) {
    return Result<std::size_t>(Error{ErrorKind::Io, 5, "read"});
  };
  EXPECT_EQ(carrier::FindMotionPhoto(failing, 1000).error().kind, ErrorKind::Io);
}

// A walk over a long run of empty segments stops after a bounded number of them.
TEST(MotionPhoto, TheMarkerWalkIsBounded) {
  // With kMaxSegments empty APP2 segments in front, the XMP lies one past the bound and is not
  // found; with one removed, it sits at the bound and is found.
  std::vector<ByteString> segments(carrier::kMaxSegments, Segment(0xE2, {}));
  segments.push_back(XmpSegment(MicroVideoXmp("1", "40")));
  const ByteString file = Concat({JpegWith(segments), VideoStandIn(40)});
  EXPECT_FALSE(Found(file).has_value());
  segments.erase(segments.begin());
  EXPECT_TRUE(Found(Concat({JpegWith(segments), VideoStandIn(40)})).has_value());
}

// Under hidden blocks (and in front of a torn tail) the picture is found by walking back over
// at most kMotionPhotoWalk of them: a Samsung trailer in front of them is found within that
// bound, and the XMP at the start beyond it, with reads that do not grow with the blocks.
TEST(MotionPhoto, UnderBlocksTheWalkBackIsBounded) {
  const ByteString block = HiddenBlock(Bytes("m"), "kvb", 0);
  const ByteString empty = carrier::EncodeBlock({}, 0);
  // Appends count copies of one block behind a photo.
  const auto under = [](const ByteString& photo, const ByteString& each, std::size_t count) {
    ByteString file = photo;
    for (std::size_t i = 0; i < count; ++i) file.insert(file.end(), each.begin(), each.end());
    return file;
  };
  const ByteString samsung = MotionPhotoFile(MotionLayout::Samsung);
  const ByteString micro = MotionPhotoFile(MotionLayout::MicroVideo);
  constexpr std::size_t kBound = carrier::kMotionPhotoWalk;
  // Bytes after the last whole block; the case's end offset leaves them out, so the walk starts in
  // front of them.
  const ByteString torn = Bytes("the first bytes of a block cut short");
  struct Case {
    const char* what;
    ByteString file;
    std::uint64_t end;  // where the blocks end
    std::optional<MotionPhotoKind> kind;
  };
  const ByteString threeBlocks = under(samsung, block, 3);
  // 100,000 bare 12-byte trailers, about 1.2 MB and far over the bound, yet the micro video must
  // still be found with few reads.
  const ByteString many = under(micro, empty, 100'000);
  // With kBound empty blocks the Samsung trailer is still reached, but with one block more nothing
  // is found, and an ordinary picture under blocks gives nothing either.
  const Case cases[] = {
      {"Samsung, no block", samsung, samsung.size(), MotionPhotoKind::SamsungTrailer},
      {"Samsung, three blocks", threeBlocks, threeBlocks.size(), MotionPhotoKind::SamsungTrailer},
      {"Samsung, three blocks and a torn tail", Concat({threeBlocks, torn}), threeBlocks.size(),
       MotionPhotoKind::SamsungTrailer},
      {"Samsung, the bound's number of blocks", under(samsung, empty, kBound),
       samsung.size() + kBound * empty.size(), MotionPhotoKind::SamsungTrailer},
      {"Samsung, past the bound", under(samsung, empty, kBound + 1),
       samsung.size() + (kBound + 1) * empty.size(), std::nullopt},
      {"micro video, 100,000 blocks", many, many.size(), MotionPhotoKind::MicroVideo},
      {"ordinary picture, three blocks", under(kPictureStandIn, block, 3),
       kPictureStandIn.size() + 3 * block.size(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t reads = 0;
    const carrier::ByteSource source = SourceOf(c.file);
    // Counts every read, so the test can check that the reads stay within kBound + 8 however many
    // blocks there are.
    const carrier::ByteSource counted = [&](std::uint64_t offset, std::span<std::uint8_t> into) {
      ++reads;
      return source(offset, into);
    };
    // The walk starts at c.end, the end of the last whole block.
    auto found = carrier::FindMotionPhotoUnderBlocks(counted, c.end);
    ASSERT_TRUE(found.ok());
    ASSERT_EQ(found.value().has_value(), c.kind.has_value());
    if (c.kind) {
      EXPECT_EQ(found.value()->kind, *c.kind);
    }
    // A trailer a block, then the maker's trailer and the picture's first segments.
    EXPECT_LE(reads, kBound + 8);
  }
}

}  // namespace
}  // namespace veyla::testing
