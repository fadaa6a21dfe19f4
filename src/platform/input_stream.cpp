#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <utility>

#include "platform/file.h"
#include "platform/file_calls.h"
#include "platform/read_loops.h"
#include "platform/signal_hold.h"

namespace veyla::platform {

namespace {

// How long a wait for a stream's bytes sleeps between looks at it: short at first, so a
// writer that is merely slower than the reader costs little time, and at most this long, so
// a held request to end the process or an abandoned read is seen soon.
constexpr auto kLongestStreamNap = std::chrono::milliseconds(50);

// Waits until the stream has bytes (or its end) to give; then how many one read may ask for
// without waiting. Interrupted when a held signal arrives or the reader is abandoned first.
Result<std::size_t> AwaitBytes(NativeHandle handle, const std::atomic<bool>& abandoned) {
  auto nap = std::chrono::milliseconds(1);
  for (;;) {
    if (SignalHold::StopRequested() || abandoned) {
      return Error{ErrorKind::Interrupted, EINTR, "read"};
    }
    auto ready = calls::WaitReadable(handle, nap);
    if (!ready) return ready.error();
    if (ready.value()) return *ready.value();
    nap = std::min(nap * 2, kLongestStreamNap);
  }
}

}  // namespace

InputStream::InputStream(InputStream&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoFile)),
      owned_(std::move(other.owned_)),
      size_(other.size_),
      abandoned_(other.abandoned_.load()) {}

InputStream& InputStream::operator=(InputStream&& other) noexcept {
  if (this != &other) {
    handle_ = std::exchange(other.handle_, kNoFile);
    owned_ = std::move(other.owned_);
    size_ = other.size_;
    abandoned_ = other.abandoned_.load();
  }
  return *this;
}

Result<InputStream> InputStream::Open(const std::filesystem::path& path) {
  auto opened = calls::OpenStream(path);
  if (!opened) return opened.error();
  auto size = calls::LeftIfRegular(opened.value().Get());
  if (!size) return size.error();
  const NativeHandle handle = opened.value().Get();
  return InputStream(handle, std::move(opened).value(), size.value());
}

InputStream InputStream::StandardInput() {
  const NativeHandle input = calls::StandardInput();
  if (input == kNoFile) return InputStream();
  // What is left from the position on: standard input may have been read from already.
  auto size = calls::LeftIfRegular(input);
  return InputStream(input, {}, size ? size.value() : std::nullopt);
}

// A regular file is read directly; a stream is waited on in looks at it, so that a held
// signal or Abandon ends the wait.
Result<std::size_t> InputStream::Read(std::span<std::uint8_t> buffer) {
  if (handle_ == kNoFile) return Error{ErrorKind::Io, 0, "closed file"};
  if (size_) return ReadFully(ReadsOf(handle_), buffer);
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    auto ready = AwaitBytes(handle_, abandoned_);
    if (!ready) return ready.error();
    const std::size_t asked = std::min(buffer.size() - filled, ready.value());
    auto got = calls::ReadSome(handle_, buffer.subspan(filled, asked));
    if (!got) {
      // A stream left non-blocking by its opener may say it has nothing after all.
      if (got.error().sysErrno == EAGAIN) continue;
      return got.error();
    }
    if (got.value() == 0) break;
    filled += got.value();
  }
  return filled;
}

}  // namespace veyla::platform
