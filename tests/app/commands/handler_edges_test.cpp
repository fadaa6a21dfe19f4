// What the window's hide and choice share with every other edge: a motion photo is refused,
// and a torn tail is named when chosen or read and cut off first by the next hide.

#include <gtest/gtest.h>

#include <cerrno>

#include "carrier/append_record.h"
#include "carrier/hidden_block.h"
#include "command_fixture.h"
#include "platform/file.h"
#include "support/motion_photos.h"

namespace veyla::app::testing {
namespace {

using veyla::testing::Concat;
using veyla::testing::HiddenBlock;
using veyla::testing::MotionLayout;

TEST_F(CommandTest, AMotionPhotoIsRefusedAndLeftAsItWas) {
  for (const MotionLayout layout :
       {MotionLayout::MicroVideo, MotionLayout::Directory, MotionLayout::Samsung}) {
    SCOPED_TRACE(static_cast<int>(layout));
    const ByteString photo = veyla::testing::MotionPhotoFile(layout);
    WriteFileBytes(picture_, photo);
    Choose(picture_);
    Hide("动态", "pw");
    EXPECT_EQ(window_.caption, "Veyla没藏进去：动态照片的视频会放不了，图片未改动");
    EXPECT_EQ(ReadFileBytes(picture_), photo);
  }
}

class TornTailTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    auto file = platform::File::OpenForAppending(picture_).value();
    auto probe = file.ReadNote("veyla.probe");
    if (!probe && probe.error().sysErrno == ENOTSUP) {
      GTEST_SKIP() << "the file system of the scratch folder keeps no notes";
    }
  }

  // The picture as a hide interrupted after `kept` bytes of `block` left it, with its record.
  void Tear(const ByteString& earlier, const ByteString& block, std::size_t kept) {
    WriteFileBytes(picture_, earlier);
    auto before = platform::File::OpenForAppending(picture_).value();
    const carrier::AppendRecord record =
        carrier::RecordFor(before, earlier.size(), block, block.size());
    const auto torn = block.begin() + static_cast<std::ptrdiff_t>(kept);
    WriteFileBytes(picture_, Concat({earlier, ByteString(block.begin(), torn)}));
    auto file = platform::File::OpenForAppending(picture_).value();
    ASSERT_TRUE(
        file.CreateNote(carrier::kAppendRecordName, carrier::EncodeAppendRecord(record)).ok());
  }
};

// The torn tail at the end does not hide a Samsung trailer in front of it: the window refuses
// the hide as check names the photo, and nothing is cut or written.
TEST_F(TornTailTest, AMotionPhotoBehindATornTailIsRefused) {
  const ByteString photo = veyla::testing::MotionPhotoFile(MotionLayout::Samsung);
  Tear(photo, HiddenBlock(ByteString(64, 'x'), "kvb", 0), 20);
  const ByteString torn = ReadFileBytes(picture_);
  Choose(picture_);
  Hide("动态", "pw");
  EXPECT_EQ(window_.caption, "Veyla没藏进去：动态照片的视频会放不了，图片未改动");
  EXPECT_EQ(ReadFileBytes(picture_), torn);
}

TEST_F(TornTailTest, ATornTailIsNamedWhenChosenOrReadAndCutOffByTheNextHide) {
  const ByteString earlier = Concat({original_, HiddenBlock(BytesFromText("old"), "kvb", 0)});
  // Cut inside the ciphertext, and inside the trailer just before its marker: neither end is
  // taken for an ordinary picture or for the earlier block.
  const ByteString block = HiddenBlock(ByteString(64, 'x'), "kvb", 0);
  for (const std::size_t kept : {std::size_t{20}, block.size() - 4}) {
    SCOPED_TRACE(kept);
    Tear(earlier, block, kept);
    Choose(picture_);
    EXPECT_EQ(window_.caption, status::kTornTail);
    window_.boxes[EditBox::RevealedMessage] = "旧的";
    EXPECT_EQ(Read(""), "");
    EXPECT_EQ(window_.caption, status::kTornTail);

    Hide("new", "");
    EXPECT_EQ(window_.caption, status::kHidden);
    EXPECT_EQ(ReadFileBytes(picture_),
              Concat({earlier, carrier::EncodeBlock(state_.lastCipherBytes, 0)}));
    Choose(picture_);
    EXPECT_EQ(window_.caption, status::kCarrierChosen);
    EXPECT_EQ(Read(""), "new");
  }
}

}  // namespace
}  // namespace veyla::app::testing
