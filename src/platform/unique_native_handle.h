#pragma once
// The one owner of an open file's system name (a descriptor, a HANDLE): closes it when
// destroyed or replaced, moves but never copies, so every file the platform layer opens is
// closed exactly once.

#include <utility>

#include "platform/native_handle.h"

namespace veyla::platform {

// Closes `handle`; kNoFile is left alone. Implemented by each system side.
void CloseNative(NativeHandle handle) noexcept;
// kNoFile for what the system's open calls give when they fail (-1, INVALID_HANDLE_VALUE);
// `handle` itself otherwise.
NativeHandle NoFileIfInvalid(NativeHandle handle) noexcept;

class UniqueNativeHandle {
 public:
  UniqueNativeHandle() = default;
  explicit UniqueNativeHandle(NativeHandle handle) noexcept : handle_(NoFileIfInvalid(handle)) {}
  UniqueNativeHandle(UniqueNativeHandle&& other) noexcept : handle_(other.Release()) {}
  UniqueNativeHandle& operator=(UniqueNativeHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueNativeHandle(const UniqueNativeHandle&) = delete;
  UniqueNativeHandle& operator=(const UniqueNativeHandle&) = delete;
  ~UniqueNativeHandle() { Reset(); }

  bool IsOpen() const { return handle_ != kNoFile; }
  NativeHandle Get() const { return handle_; }
  // Gives the handle up without closing it.
  NativeHandle Release() noexcept { return std::exchange(handle_, kNoFile); }
  // Closes the handle held, if any, and takes `handle`.
  void Reset(NativeHandle handle = kNoFile) noexcept {
    CloseNative(handle_);
    handle_ = NoFileIfInvalid(handle);
  }

 private:
  NativeHandle handle_ = kNoFile;
};

}  // namespace veyla::platform
