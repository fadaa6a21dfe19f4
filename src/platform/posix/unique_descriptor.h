#pragma once
// The one owner of a POSIX file descriptor: closes it when destroyed or replaced, moves but
// never copies, so every descriptor the platform layer opens is closed exactly once.

#include <utility>

namespace veyla::platform::posix {

class UniqueDescriptor {
 public:
  static constexpr int kNone = -1;

  UniqueDescriptor() = default;
  explicit UniqueDescriptor(int fd) noexcept : fd_(fd) {}
  UniqueDescriptor(UniqueDescriptor&& other) noexcept : fd_(other.Release()) {}
  UniqueDescriptor& operator=(UniqueDescriptor&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueDescriptor(const UniqueDescriptor&) = delete;
  UniqueDescriptor& operator=(const UniqueDescriptor&) = delete;
  ~UniqueDescriptor() { Reset(); }

  bool IsOpen() const { return fd_ >= 0; }
  int Get() const { return fd_; }
  // Gives the descriptor up without closing it.
  int Release() noexcept { return std::exchange(fd_, kNone); }
  // Closes the descriptor held, if any, and takes `fd`.
  void Reset(int fd = kNone) noexcept;

 private:
  int fd_ = kNone;
};

}  // namespace veyla::platform::posix
