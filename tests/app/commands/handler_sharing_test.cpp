// The window's clicks beside other programs that use the same picture: a writer elsewhere is
// waited for briefly, a request to end the program waits for a whole block or none, and a
// block that could not be cut back is reported with what it left.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include <chrono>
#include <thread>

#include "app/commands/file_locks.h"
#include "app/commands/status_texts.h"
#include "command_fixture.h"
#include "platform/file.h"
#include "platform/signal_hold.h"
#ifndef _WIN32
#include "support/child_process.h"
#include "support/file_attributes.h"
#endif
#include "support/whole_files.h"

namespace veyla::app::testing {
namespace {

using namespace std::chrono_literals;

// Another program (here: another opening of the file) holds the picture's exclusive lock.
class SharingTest : public CommandTest {
 protected:
  void HoldLock() {
    other_ = platform::File::OpenForAppending(picture_).value();
    ASSERT_TRUE(other_.Lock(platform::LockMode::Exclusive, {}).ok());
  }
  platform::File other_;
};

TEST_F(SharingTest, ClicksWaitBrieflyForAnotherWriterThenSaySoAndChangeNothing) {
  Choose(picture_);
  Hide("earlier", "");
  const ByteString before = ReadFileBytes(picture_);
  HoldLock();

  Hide("a message", "pw");
  EXPECT_EQ(window_.caption, status::HideFailed(Error{ErrorKind::Busy, EWOULDBLOCK, "lock"}));
  EXPECT_EQ(ReadFileBytes(picture_), before);
  Choose(picture_);
  EXPECT_EQ(window_.caption, status::kBusy);
  window_.boxes[EditBox::RevealedMessage] = "stale";
  EXPECT_EQ(Read(""), "");
  EXPECT_EQ(window_.caption, status::kBusy);

  // Once the other program is done, everything works again.
  other_.Close();
  Choose(picture_);
  EXPECT_EQ(window_.caption, status::kCarrierChosen);
  EXPECT_EQ(Read(""), "earlier");
}

// Another program that only reads the picture keeps a hide out, and is named as using it; the
// picture can still be chosen and read meanwhile.
TEST_F(SharingTest, AHideKeptOutByAReaderSaysAnotherProgramUsesThePicture) {
  Choose(picture_);
  Hide("earlier", "");
  const ByteString before = ReadFileBytes(picture_);
  other_ = platform::File::OpenForReading(picture_).value();
  ASSERT_TRUE(other_.Lock(platform::LockMode::Shared, {}).ok());

  Hide("a message", "");
  EXPECT_EQ(window_.caption, "Veyla没藏进去：文件被其他程序占用，图片未改动");
  EXPECT_EQ(ReadFileBytes(picture_), before);
  Choose(picture_);
  EXPECT_EQ(window_.caption, status::kCarrierChosen);
  EXPECT_EQ(Read(""), "earlier");
}

TEST_F(SharingTest, AWriterThatFinishesWithinThePatienceIsWaitedFor) {
  Choose(picture_);
  HoldLock();
  std::thread release([this] {
    std::this_thread::sleep_for(kLockPatience / 10);
    other_.Close();
  });
  Hide("after the other", "");
  release.join();
  EXPECT_EQ(window_.caption, status::kHidden);
  EXPECT_EQ(Read(""), "after the other");
}

#ifndef _WIN32
// Signals, a file-size limit and append-only files: POSIX systems.
// A desktop session that ends sends SIGTERM; arriving during a hide, it stops the hide, which
// leaves the picture as it was, and then ends the program.
TEST_F(SharingTest, TerminationDuringAHideLeavesThePictureUnchangedAndEndsTheProgram) {
  Choose(picture_);
  const int code = veyla::testing::RunInChild([this] {
    const platform::SignalHold session;  // the signal is in flight while the hide runs
    ::raise(SIGTERM);
    Hide("never stored", "");
    return window_.caption == status::kHidden ? 1 : 2;
  });
  EXPECT_EQ(code, 128 + SIGTERM);
  EXPECT_EQ(ReadFileBytes(picture_), original_);
}

// An append-only picture takes the partial block but refuses to be cut back: the status line
// says how many bytes stayed, never that the picture is unchanged.
TEST_F(SharingTest, ACutBackThatFailsSaysWhatThePictureNowHolds) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may mark a file append-only";
  if (!veyla::testing::SetAppendOnly(picture_, true)) {
    GTEST_SKIP() << "the file system has no append-only files";
  }
  Choose(picture_);
  constexpr rlim_t kRoom = 5;
  const int code = veyla::testing::RunInChild([this] {
    platform::IgnoreFileSizeSignal();
    const rlimit limit{original_.size() + kRoom, original_.size() + kRoom};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
    Hide("a message that does not fit", "");
    return window_.caption == "Veyla没藏进去，图片末尾留下5字节残缺数据" ? 0 : 1;
  });
  ASSERT_TRUE(veyla::testing::SetAppendOnly(picture_, false));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadFileBytes(picture_).size(), original_.size() + kRoom);
}
#endif

}  // namespace
}  // namespace veyla::app::testing
