#include "platform/read_loops.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/file_calls.h"

namespace veyla::platform {

namespace {

// Growth step when a source holds more than expected (a pipe, a file that grew).
constexpr std::size_t kMinimumGrowth = std::size_t{64} * 1024;

Result<ByteString> ReadUpToInMemory(const ReadSomeFn& read, std::size_t limit,
                                    std::size_t expected) {
  ByteString data;
  std::size_t filled = 0;
  std::size_t capacity = std::min(limit, expected);
  data.reserve(capacity);
  calls::AdviseLargeBuffer(std::span(data.data(), capacity));
  for (;;) {
    data.resize(capacity);
    auto got = ReadFully(read, std::span(data).subspan(filled));
    if (!got) return got.error();
    filled += got.value();
    if (filled < capacity || capacity == limit) break;
    // Full: the source may hold more. Probe with a small read before growing so that an
    // exactly-sized first buffer is not doubled just to meet the end.
    std::uint8_t probe[4096];
    const std::size_t probeSize = std::min(sizeof probe, limit - filled);
    auto extra = ReadFully(read, std::span(probe, probeSize));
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

ReadSomeFn ReadsOf(NativeHandle handle) {
  return [handle](std::span<std::uint8_t> into) { return calls::ReadSome(handle, into); };
}

Result<std::size_t> ReadFully(const ReadSomeFn& read, std::span<std::uint8_t> buffer) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    auto got = read(buffer.subspan(filled));
    if (!got) return got.error();
    if (got.value() == 0) break;
    filled += got.value();
  }
  return filled;
}

Result<ByteString> ReadUpTo(const ReadSomeFn& read, std::size_t limit, std::size_t expected) {
  try {
    return ReadUpToInMemory(read, limit, expected);
  } catch (const std::bad_alloc&) {
    return ErrorFromErrno("read", ENOMEM);
  } catch (const std::length_error&) {
    return ErrorFromErrno("read", ENOMEM);
  }
}

Result<ByteString> ReadAtMost(const ReadSomeFn& read, std::size_t limit, std::size_t expected) {
  const Error tooLarge{ErrorKind::FileTooLarge, 0, "read"};
  if (expected > limit) return tooLarge;
  // One byte beyond the limit tells a source that holds too much from one that fits exactly.
  const std::size_t readLimit =
      limit == std::numeric_limits<std::size_t>::max() ? limit : limit + 1;
  auto bytes = ReadUpTo(read, readLimit, expected);
  if (bytes && bytes.value().size() > limit) return tooLarge;
  return bytes;
}

Result<ByteString> ReadToEndAtMost(NativeHandle handle, std::size_t limit) {
  auto left = calls::LeftIfRegular(handle);
  if (!left) return left.error();
  const std::uint64_t expected = left.value().value_or(0);
  if (expected > limit) return Error{ErrorKind::FileTooLarge, 0, "read"};
  return ReadAtMost(ReadsOf(handle), limit, static_cast<std::size_t>(expected));
}

PieceBuffer::PieceBuffer(std::size_t size)
    : data_(nullptr, AlignedRelease{std::align_val_t{size >= calls::kHugePageSize
                                                   ? calls::kHugePageSize
                                                   : alignof(std::max_align_t)}}),
      size_(size) {
  data_.reset(static_cast<std::uint8_t*>(::operator new(size, data_.get_deleter().alignment)));
  calls::AdviseLargeBuffer(Bytes());
}

Result<void> WriteAll(NativeHandle handle, std::span<const std::uint8_t> bytes,
                      const char* operation) {
  while (!bytes.empty()) {
    auto written = calls::WriteSome(handle, bytes);
    if (!written) return Error{written.error().kind, written.error().sysErrno, operation};
    if (written.value() == 0) return ErrorFromErrno(operation, EIO);
    bytes = bytes.subspan(written.value());
  }
  return {};
}

std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace veyla::platform
