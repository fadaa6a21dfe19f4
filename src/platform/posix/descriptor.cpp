#include "platform/posix/descriptor.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>
#include <stdexcept>

namespace veyla::platform::posix {

namespace {
// Growth step when a descriptor holds more than expected (a pipe, a file that grew).
constexpr std::size_t kMinimumGrowth = std::size_t{64} * 1024;

// From this size on, a buffer asks for transparent huge pages: filling 64 MiB in 4 KiB
// pages takes 16384 page faults, a good share of the time a large hide takes.
constexpr std::size_t kHugePageThreshold = std::size_t{4} << 20;
constexpr std::uintptr_t kHugePageSize = std::uintptr_t{2} << 20;

// Reserves `capacity` bytes and, for a large buffer, advises the kernel to back its whole
// huge pages with huge pages before anything touches them. Advice only: ignored where the
// kernel has none.
void ReserveForLargeRead(ByteString& data, std::size_t capacity) {
  data.reserve(capacity);
  if (capacity < kHugePageThreshold) return;
  // The whole huge pages inside the buffer, as offsets from its start.
  const auto start = reinterpret_cast<std::uintptr_t>(data.data());
  const std::uintptr_t first = ((start + kHugePageSize - 1) & ~(kHugePageSize - 1)) - start;
  const std::uintptr_t last = ((start + capacity) & ~(kHugePageSize - 1)) - start;
  if (last > first) {
    ::madvise(data.data() + first, last - first, MADV_HUGEPAGE);
  }
}

Result<ByteString> ReadUpToInMemory(int fd, std::size_t limit, std::size_t expected) {
  ByteString data;
  std::size_t filled = 0;
  std::size_t capacity = std::min(limit, expected);
  ReserveForLargeRead(data, capacity);
  for (;;) {
    data.resize(capacity);
    auto got = ReadFully(fd, std::span(data).subspan(filled));
    if (!got) return got.error();
    filled += got.value();
    if (filled < capacity || capacity == limit) break;
    // Full: the descriptor may hold more. Probe with a small read before growing so that an
    // exactly-sized first buffer is not doubled just to meet the end.
    std::uint8_t probe[4096];
    const std::size_t probeSize = std::min(sizeof probe, limit - filled);
    auto extra = ReadFully(fd, std::span(probe, probeSize));
    if (!extra) return extra.error();
    if (extra.value() == 0) break;
    capacity = std::min(limit, std::max(capacity * 2, filled + kMinimumGrowth));
    data.resize(capacity);
    std::copy_n(probe, extra.value(), data.begin() + static_cast<std::ptrdiff_t>(filled));
    filled += extra.value();
    // A probe that came back short met the end. Reading on would wait for a second end: on a
    // terminal, a second Ctrl-D.
    if (extra.value() < probeSize) break;
  }
  data.resize(filled);
  return data;
}

}  // namespace

Result<UniqueDescriptor> OpenDescriptor(const char* path, int flags, const std::string& operation) {
  for (;;) {
    const int fd = ::open(path, flags | O_CLOEXEC);
    if (fd >= 0) return UniqueDescriptor(fd);
    if (errno != EINTR) return ErrorFromErrno(operation, errno);
  }
}

namespace {

// Calls `readSome(into, filled)` (one read(2) or pread(2) into `into`, at `filled` bytes from
// where the caller began) until the buffer is full or the end is reached.
template <typename ReadSome>
Result<std::size_t> Fill(std::span<std::uint8_t> buffer, ReadSome readSome) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const ssize_t n = readSome(buffer.subspan(filled), filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorFromErrno("read", errno);
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  return filled;
}

}  // namespace

Result<std::size_t> ReadFully(int fd, std::span<std::uint8_t> buffer) {
  return Fill(buffer, [fd](std::span<std::uint8_t> into, std::size_t) {
    return ::read(fd, into.data(), into.size());
  });
}

Result<std::size_t> ReadFullyAt(int fd, std::uint64_t offset, std::span<std::uint8_t> buffer) {
  return Fill(buffer, [fd, offset](std::span<std::uint8_t> into, std::size_t filled) {
    return ::pread(fd, into.data(), into.size(), static_cast<off_t>(offset + filled));
  });
}

Result<ByteString> ReadUpTo(int fd, std::size_t limit, std::size_t expected) {
  try {
    return ReadUpToInMemory(fd, limit, expected);
  } catch (const std::bad_alloc&) {
    return ErrorFromErrno("read", ENOMEM);
  } catch (const std::length_error&) {
    return ErrorFromErrno("read", ENOMEM);
  }
}

Result<ByteString> ReadAtMost(int fd, std::size_t limit, std::size_t expected) {
  const Error tooLarge{ErrorKind::FileTooLarge, 0, "read"};
  if (expected > limit) return tooLarge;
  const bool unlimited = limit == std::numeric_limits<std::size_t>::max();
  auto data = ReadUpTo(fd, unlimited ? limit : limit + 1, expected);
  if (data && data.value().size() > limit) return tooLarge;
  return data;
}

Result<void> WriteAll(int fd, std::span<const std::byte> bytes, const std::string& operation) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorFromErrno(operation, errno);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace veyla::platform::posix
