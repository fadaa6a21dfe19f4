// Files that go wrong between the clicks through POSIX mechanics: FIFOs and symbolic links,
// two processes at once, file-size and memory limits and the permission bits of an ordinary
// user.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <vector>

#include "app/commands/status_texts.h"
#include "cipher/message_cipher.h"
#include "handler_faults.h"
#include "platform/file.h"
#include "support/child_process.h"
#include "support/sanitizers.h"

namespace veyla::app::testing {
namespace {

using veyla::testing::RunAsOrdinaryUser;
using veyla::testing::RunInChild;

TEST_F(FaultTest, PosixFaultTableBetweenChoosingAndHiding) {
  const Replacement rows[] = {
      {"replaced by a FIFO",
       [](const auto& p) {
         std::filesystem::remove(p);
         ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
       },
       ErrorKind::NotRegularFile},
      {"replaced by a link to /dev/zero",
       [](const auto& p) {
         std::filesystem::remove(p);
         std::filesystem::create_symlink("/dev/zero", p);
       },
       ErrorKind::NotRegularFile},
      {"replaced by a dangling link",
       [this](const auto& p) {
         std::filesystem::remove(p);
         std::filesystem::create_symlink(dir_ / "nowhere.jpg", p);
       },
       ErrorKind::NotFound},
  };
  for (const Replacement& row : rows) ExpectHideRefusedAfter(row);
}

// Two programs hiding into one picture at the same moment: every block arrives whole, so
// walking the trailers back from the end lands exactly on the picture's own last byte, and
// every hide of both programs is there.
TEST_F(CommandTest, TwoProcessesHidingAtOnceLeaveEveryBlockWhole) {
  Choose(picture_);
  constexpr int kHidesEach = 100;
  const Text kBusy = StoredText(status::HideFailed(Error{ErrorKind::Busy, EWOULDBLOCK, "lock"}));
  std::vector<pid_t> children;
  for (const char letter : {'a', 'b'}) {
    // Each program exits with the number of its hides that worked.
    children.push_back(veyla::testing::StartChild([&, letter] {
      int hidden = 0;
      for (int i = 0; i < kHidesEach; ++i) {
        // The two programs' messages differ in letter and in length.
        const int length = 1 + (i * 7 + (letter - 'a') * 3) % 40;
        Hide(std::string(static_cast<std::size_t>(length), letter), "");
        if (window_.caption == Stored(status::kHidden)) {
          ++hidden;
        } else if (window_.caption != kBusy) {
          return kHidesEach + 1;
        }
      }
      return hidden;
    }));
  }
  // A click waits only briefly for the other program: on a slow disk it may give up, and says
  // so; every hide that worked left a whole block.
  std::map<char, int> hidden;
  hidden['a'] = veyla::testing::WaitForChild(children[0]);
  hidden['b'] = veyla::testing::WaitForChild(children[1]);
  for (const auto& [letter, count] : hidden) EXPECT_LE(count, kHidesEach) << letter;

  const ByteString bytes = ReadFileBytes(picture_);
  ASSERT_GE(bytes.size(), original_.size());
  EXPECT_TRUE(std::equal(original_.begin(), original_.end(), bytes.begin()));
  const veyla::testing::BlockWalk walk = veyla::testing::WalkBlocksBack(bytes, original_.size());
  EXPECT_EQ(walk.stoppedAt, original_.size()) << "the block ending there is not whole";
  std::map<char, int> hides;
  for (const veyla::testing::FoundBlock& block : walk.blocks) {
    EXPECT_EQ(block.flag, 0);
    const ByteString message = cipher::DecryptData(block.ciphertext, "kvb");
    ASSERT_FALSE(message.empty());
    EXPECT_TRUE(
        std::all_of(message.begin(), message.end(), [&](auto b) { return b == message[0]; }));
    ++hides[static_cast<char>(message[0])];
  }
  EXPECT_EQ(hides, hidden);
}

TEST_F(CommandTest, FileSizeLimitDuringHideLeavesTheCarrierUnchanged) {
  Choose(picture_);
  const int code = RunInChild([&] {
    platform::IgnoreFileSizeSignal();
    const rlim_t limit = original_.size() + 5;  // room for part of the block only
    const rlimit r{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &r) != 0) return 10;
    Hide("a message that does not fit", "");
    if (window_.caption == Stored(status::kHidden)) return 1;
    return window_.caption ==
                   StoredText(status::HideFailed(Error{ErrorKind::FileTooLarge, 0, "write"}))
               ? 0
               : 2;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadFileBytes(picture_), original_);
}

// The address space the process has mapped now.
rlim_t MappedBytes() {
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  return pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

// A hide whose encryption gets no memory appends nothing, not even a trailer, and says why.
TEST_F(CommandTest, AHideWithoutMemoryForTheCiphertextAppendsNothing) {
  if (veyla::testing::kAddressSanitizer) {
    GTEST_SKIP() << "the address sanitizer needs more address space";
  }
  Choose(picture_);
  constexpr rlim_t kMessage = rlim_t{64} << 20;
  window_.boxes[EditBox::Message] = Text(kMessage, 'm');
  const int code = RunInChild([&] {
    // Room for the two copies of the message the handler takes before it encrypts (the box's
    // text and its bytes), not for the ciphertext as well.
    const rlim_t limit = MappedBytes() + 2 * kMessage + kMessage / 2;
    const rlimit r{limit, limit};
    if (::setrlimit(RLIMIT_AS, &r) != 0) return 10;
    HideMessage(state_, window_);
    if (!state_.lastCipherBytes.empty() || state_.cipherLength != 0) return 1;
    return window_.caption == StoredText("Veyla没有藏进去：内存不足，图片未改动") ? 0 : 2;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadFileBytes(picture_), original_);
}

// A carrier the user may not read: choosing and reading say so, in the words of a failed hide.
TEST_F(CommandTest, CarrierTheUserMayNotReadIsSaidToBeSo) {
  Choose(picture_);
  Hide("看不到", "");
  const ByteString carrier = ReadFileBytes(picture_);
  ASSERT_EQ(::chmod(picture_.c_str(), 0000), 0);
  dir_.OpenToOtherUsers();
  const int code = RunAsOrdinaryUser([&] {
    const Text unreadable = StoredText("无法读取图片：没有读取权限");
    if (Read("") != "" || window_.caption != unreadable) return 1;
    Choose(picture_);
    return window_.caption == unreadable ? 0 : 2;
  });
  EXPECT_EQ(code, 0);
  ASSERT_EQ(::chmod(picture_.c_str(), 0600), 0);
  EXPECT_EQ(ReadFileBytes(picture_), carrier);
}

TEST_F(CommandTest, ReadOnlyCarrierIsRecognisedAndReadButNotWritten) {
  Choose(picture_);
  Hide("只读也能读", "pw");
  const ByteString carrier = ReadFileBytes(picture_);
  ASSERT_EQ(::chmod(picture_.c_str(), 0444), 0);
  dir_.OpenToOtherUsers();

  const int code = RunAsOrdinaryUser([&] {
    Choose(picture_);
    if (window_.caption != Stored(status::kCarrierChosen)) return 1;
    if (Read("pw") != Stored("只读也能读")) return 2;
    Hide("不能写", "");
    if (window_.caption !=
        StoredText(status::HideFailed(Error{ErrorKind::PermissionDenied, 0, "open"})))
      return 3;
    return 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadFileBytes(picture_), carrier);
}

}  // namespace
}  // namespace veyla::app::testing
