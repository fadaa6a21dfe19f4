#pragma once
// How the operating system names an open file: a descriptor on POSIX systems, a HANDLE on
// Windows. kNoFile names no file and is never the name of an open one (a descriptor is never
// negative, and no open file has the null HANDLE), so "no file" can never be mistaken for
// standard input, whose descriptor is 0.
//
// UniqueNativeHandle is the one owner of such a name: it closes it when destroyed or
// replaced, moves but never copies, so every file the platform layer opens is closed exactly
// once.

#include <utility>

namespace veyla::platform {

#ifdef _WIN32
using NativeHandle = void*;
inline constexpr NativeHandle kNoFile = nullptr;
#else
using NativeHandle = int;
inline constexpr NativeHandle kNoFile = -1;
#endif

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
