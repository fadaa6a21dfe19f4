#include <gtest/gtest.h>

#include <utility>

#include "platform/native_handle.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace veyla::platform {
namespace {

// The null device, opened behind the owner's back so that the test sees what it closes.
NativeHandle OpenNullDevice() {
#ifdef _WIN32
  const HANDLE handle = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(handle, INVALID_HANDLE_VALUE);
  return handle;
#else
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  return fd;
#endif
}

bool IsOpenHandle(NativeHandle handle) {
#ifdef _WIN32
  DWORD flags = 0;
  return ::GetHandleInformation(handle, &flags) != 0;
#else
  return ::fcntl(handle, F_GETFD) >= 0;
#endif
}

// What the system's open gives when it fails.
NativeHandle FailedOpen() {
#ifdef _WIN32
  return INVALID_HANDLE_VALUE;
#else
  return -1;
#endif
}

TEST(UniqueNativeHandle, ClosesExactlyOnceWhateverPathTheOwnershipTakes) {
  const NativeHandle handle = OpenNullDevice();
  {
    UniqueNativeHandle first(handle);
    UniqueNativeHandle second = std::move(first);
    EXPECT_FALSE(first.IsOpen());  // NOLINT(bugprone-use-after-move): moved-from owns nothing
    EXPECT_EQ(second.Get(), handle);
    UniqueNativeHandle third;
    third = std::move(second);
    // Assigning an owner to itself must keep its handle.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wself-move"
#endif
    third = std::move(third);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
    EXPECT_TRUE(IsOpenHandle(handle));
  }
  EXPECT_FALSE(IsOpenHandle(handle));

  // Taking a new handle closes the old one; releasing hands it back unclosed.
  const NativeHandle old = OpenNullDevice();
  const NativeHandle kept = OpenNullDevice();
  UniqueNativeHandle owner(old);
  owner.Reset(kept);
  EXPECT_FALSE(IsOpenHandle(old));
  EXPECT_EQ(owner.Release(), kept);
  EXPECT_EQ(owner.Get(), kNoFile);
  EXPECT_TRUE(IsOpenHandle(kept));
  CloseNative(kept);
  EXPECT_FALSE(IsOpenHandle(kept));

  // A failed open's value holds nothing, so it is never closed.
  EXPECT_FALSE(UniqueNativeHandle(FailedOpen()).IsOpen());
}

}  // namespace
}  // namespace veyla::platform
