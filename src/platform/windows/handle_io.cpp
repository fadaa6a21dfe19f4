#include "platform/windows/handle_io.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/windows/system_error.h"

namespace veyla::platform::windows {

namespace {

// The most one ReadFile or WriteFile call is asked to move.
constexpr std::size_t kMostPerCall = std::size_t{1} << 30;

// Growth step when a handle holds more than expected (a pipe, a file that grew).
constexpr std::size_t kMinimumGrowth = std::size_t{64} * 1024;

DWORD CallSize(std::size_t left) {
  return static_cast<DWORD>(std::min(left, kMostPerCall));
}

Result<ByteString> ReadUpToInMemory(HANDLE handle, std::size_t limit, std::size_t expected) {
  ByteString data;
  std::size_t filled = 0;
  std::size_t capacity = std::min(limit, expected);
  for (;;) {
    data.resize(capacity);
    auto got = ReadFully(handle, std::span(data).subspan(filled));
    if (!got) return got.error();
    filled += got.value();
    if (filled < capacity || capacity == limit) break;
    // Full: the handle may hold more. Probe with a small read before growing so that an
    // exactly-sized first buffer is not doubled just to meet the end.
    std::uint8_t probe[4096];
    const std::size_t probeSize = std::min(sizeof probe, limit - filled);
    auto extra = ReadFully(handle, std::span(probe, probeSize));
    if (!extra) return extra.error();
    if (extra.value() == 0) break;
    capacity = std::min(limit, std::max(capacity * 2, filled + kMinimumGrowth));
    data.resize(capacity);
    std::copy_n(probe, extra.value(), data.begin() + static_cast<std::ptrdiff_t>(filled));
    filled += extra.value();
  }
  data.resize(filled);
  return data;
}

}  // namespace

Result<std::size_t> ReadFully(HANDLE handle, std::span<std::uint8_t> buffer) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    DWORD got = 0;
    if (!::ReadFile(handle, buffer.data() + filled, CallSize(buffer.size() - filled), &got,
                    nullptr)) {
      const DWORD code = ::GetLastError();
      if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) break;
      return ErrorFromWindows("read", code);
    }
    if (got == 0) break;
    filled += got;
  }
  return filled;
}

Result<ByteString> ReadUpTo(HANDLE handle, std::size_t limit, std::size_t expected) {
  try {
    return ReadUpToInMemory(handle, limit, expected);
  } catch (const std::bad_alloc&) {
    return ErrorFromErrno("read", ENOMEM);
  } catch (const std::length_error&) {
    return ErrorFromErrno("read", ENOMEM);
  }
}

Result<ByteString> ReadAtMost(HANDLE handle, std::size_t limit, std::size_t expected) {
  const Error tooLarge{ErrorKind::FileTooLarge, 0, "read"};
  if (expected > limit) return tooLarge;
  // One byte beyond the limit tells a handle that holds too much from one that fits exactly.
  const std::size_t readLimit =
      limit == std::numeric_limits<std::size_t>::max() ? limit : limit + 1;
  auto bytes = ReadUpTo(handle, readLimit, expected);
  if (bytes && bytes.value().size() > limit) return tooLarge;
  return bytes;
}

Result<void> WriteAll(HANDLE handle, std::span<const std::uint8_t> bytes, const char* operation) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.data(), CallSize(bytes.size()), &written, nullptr)) {
      return LastError(operation);
    }
    if (written == 0) return ErrorFromErrno(operation, EIO);
    bytes = bytes.subspan(written);
  }
  return {};
}

}  // namespace veyla::platform::windows
