// Files that go wrong between the clicks through POSIX mechanics: FIFOs and symbolic links,
// file-size and memory limits and the permission bits of an ordinary user.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>

#include "app/commands/status_texts.h"
#include "handler_faults.h"
#include "platform/file.h"
#include "support/child_process.h"
#include "support/sanitizers.h"

namespace veyla::app::testing {

std::optional<int> RunWithReadOnlyPicture(const std::filesystem::path& picture,
                                          const veyla::testing::ScratchDir& dir,
                                          const std::function<int()>& body) {
  std::filesystem::permissions(picture, std::filesystem::perms(0444));
  dir.OpenToOtherUsers();
  const int code = veyla::testing::RunAsOrdinaryUser(body);
  std::filesystem::permissions(picture, std::filesystem::perms(0600));
  return code;
}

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

TEST_F(CommandTest, FileSizeLimitDuringHideLeavesTheCarrierUnchanged) {
  Choose(picture_);
  const int code = RunInChild([&] {
    platform::IgnoreFileSizeSignal();
    const rlim_t limit = original_.size() + 5;  // room for part of the block only
    const rlimit r{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &r) != 0) return 10;
    Hide("a message that does not fit", "");
    if (window_.caption == status::kHidden) return 1;
    return window_.caption == status::HideFailed(Error{ErrorKind::FileTooLarge, 0, "write"}) ? 0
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
    // Room for the copies of the message the handler takes before it encrypts (the box's
    // text, its stored text, which the encoder sizes at one and a half times the text, and its
    // bytes), not for the ciphertext as well.
    const rlim_t limit = MappedBytes() + 3 * kMessage;
    const rlimit r{limit, limit};
    if (::setrlimit(RLIMIT_AS, &r) != 0) return 10;
    HideMessage(state_, window_);
    if (!state_.lastCipherBytes.empty() || state_.cipherLength != 0) return 1;
    return window_.caption == "Veyla没藏进去：内存不足，图片未改动" ? 0 : 2;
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
    const std::string unreadable = "无法读取图片：没有读取权限";
    if (Read("") != "" || window_.caption != unreadable) return 1;
    Choose(picture_);
    return window_.caption == unreadable ? 0 : 2;
  });
  EXPECT_EQ(code, 0);
  ASSERT_EQ(::chmod(picture_.c_str(), 0600), 0);
  EXPECT_EQ(ReadFileBytes(picture_), carrier);
}

}  // namespace
}  // namespace veyla::app::testing
