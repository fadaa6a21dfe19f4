#include "platform/posix/unique_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

namespace veyla::platform::posix {
namespace {

bool IsOpenDescriptor(int fd) {
  return ::fcntl(fd, F_GETFD) >= 0;
}

int OpenDevNull() {
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  return fd;
}

TEST(UniqueDescriptor, ClosesExactlyOnceWhateverPathTheOwnershipTakes) {
  const int fd = OpenDevNull();
  {
    UniqueDescriptor first(fd);
    UniqueDescriptor second = std::move(first);
    EXPECT_FALSE(first.IsOpen());  // NOLINT(bugprone-use-after-move): moved-from owns nothing
    EXPECT_EQ(second.Get(), fd);
    UniqueDescriptor third;
    third = std::move(second);
    // Assigning an owner to itself must keep its descriptor.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wself-move"
#endif
    third = std::move(third);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
    EXPECT_TRUE(IsOpenDescriptor(fd));
  }
  EXPECT_FALSE(IsOpenDescriptor(fd));

  // Taking a new descriptor closes the old one; releasing hands it back unclosed.
  const int old = OpenDevNull();
  const int kept = OpenDevNull();
  UniqueDescriptor owner(old);
  owner.Reset(kept);
  EXPECT_FALSE(IsOpenDescriptor(old));
  EXPECT_EQ(owner.Release(), kept);
  EXPECT_EQ(owner.Get(), UniqueDescriptor::kNone);
  EXPECT_TRUE(IsOpenDescriptor(kept));
  ::close(kept);
}

}  // namespace
}  // namespace veyla::platform::posix
