#include "platform/windows/unique_handle.h"

#include <gtest/gtest.h>

#include <utility>

namespace veyla::platform::windows {
namespace {

bool IsOpenHandle(HANDLE handle) {
  DWORD flags = 0;
  return ::GetHandleInformation(handle, &flags) != 0;
}

HANDLE OpenNul() {
  const HANDLE handle = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(handle, INVALID_HANDLE_VALUE);
  return handle;
}

TEST(UniqueHandle, ClosesExactlyOnceWhateverPathTheOwnershipTakes) {
  const HANDLE handle = OpenNul();
  {
    UniqueHandle first(handle);
    UniqueHandle second = std::move(first);
    EXPECT_FALSE(first.IsOpen());  // NOLINT(bugprone-use-after-move): moved-from owns nothing
    EXPECT_EQ(second.Get(), handle);
    UniqueHandle third;
    third = std::move(second);
    third = std::move(third);  // NOLINT: assigning to itself must keep the handle
    EXPECT_TRUE(IsOpenHandle(handle));
  }
  EXPECT_FALSE(IsOpenHandle(handle));

  // Taking a new handle closes the old one; releasing hands it back unclosed.
  const HANDLE old = OpenNul();
  const HANDLE kept = OpenNul();
  UniqueHandle owner(old);
  owner.Reset(kept);
  EXPECT_FALSE(IsOpenHandle(old));
  EXPECT_EQ(owner.Release(), kept);
  EXPECT_FALSE(owner.IsOpen());
  EXPECT_TRUE(IsOpenHandle(kept));
  ::CloseHandle(kept);

  // CreateFileW's failure value holds nothing, so it is never closed.
  EXPECT_FALSE(UniqueHandle(INVALID_HANDLE_VALUE).IsOpen());
}

}  // namespace
}  // namespace veyla::platform::windows
