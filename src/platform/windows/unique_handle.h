#pragma once
// The one owner of a Windows handle: closes it when destroyed or replaced, moves but never
// copies, so every handle the platform layer opens is closed exactly once.

#include <windows.h>

#include <utility>

namespace veyla::platform::windows {

class UniqueHandle {
 public:
  UniqueHandle() = default;
  // Takes `handle`; INVALID_HANDLE_VALUE, which CreateFileW returns on failure, holds none.
  explicit UniqueHandle(HANDLE handle) noexcept : handle_(Normal(handle)) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { Reset(); }

  bool IsOpen() const { return handle_ != nullptr; }
  HANDLE Get() const { return handle_; }
  // Gives the handle up without closing it.
  HANDLE Release() noexcept { return std::exchange(handle_, nullptr); }
  // Closes the handle held, if any, and takes `handle`.
  void Reset(HANDLE handle = nullptr) noexcept;

 private:
  static HANDLE Normal(HANDLE handle) { return handle == INVALID_HANDLE_VALUE ? nullptr : handle; }
  HANDLE handle_ = nullptr;
};

}  // namespace veyla::platform::windows
