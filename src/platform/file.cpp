#include "platform/file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <limits>
#include <thread>
#include <utility>

#include "platform/file_calls.h"
#include "platform/read_loops.h"
#include "platform/signal_hold.h"

namespace veyla::platform {

namespace {

Error ClosedFileError() {
  return Error{ErrorKind::Io, 0, "closed file"};
}

// How often a lock held elsewhere is tried again while a limited patience runs.
constexpr auto kLockPollInterval = std::chrono::milliseconds(2);
// A large append is written in pieces of this size, so that a held signal stops it soon.
constexpr std::size_t kAppendPiece = std::size_t{4} << 20;

// Who holds the lock that `mode` was just refused for. Only a writer keeps a reader out; a
// writer is kept out by readers alone when a reader's lock can be had (it is let go at once).
LockHolder HolderOf(NativeHandle handle, LockMode mode) {
  if (mode == LockMode::Shared) return LockHolder::Writer;
  auto shared = calls::TryLock(handle, LockMode::Shared);
  if (!shared || !shared.value()) return LockHolder::Writer;
  calls::Unlock(handle);
  return LockHolder::Readers;
}

Result<void> WaitForLock(NativeHandle handle, LockMode mode, const LockWait& wait) {
  if (!wait.patience) return calls::LockWaiting(handle, mode);
  const auto deadline = std::chrono::steady_clock::now() + *wait.patience;
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kLockPollInterval);
    auto taken = calls::TryLock(handle, mode);
    if (!taken) return taken.error();
    if (taken.value()) return {};
  }
  const bool readers = HolderOf(handle, mode) == LockHolder::Readers;
  return Error{readers ? ErrorKind::InUse : ErrorKind::Busy, 0, "lock"};
}

std::size_t Clamped(std::uint64_t size) {
  return static_cast<std::size_t>(
      std::min<std::uint64_t>(size, std::numeric_limits<std::size_t>::max()));
}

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

Result<File> File::OpenForReading(const std::filesystem::path& path) {
  // Writers are let in: they take the lock before they change anything, and a reader holds
  // it shared while it reads, so it waits for them instead of being refused.
  auto opened = calls::OpenRegular(path, calls::Opening::Read);
  if (!opened) return opened.error();
  return File(std::move(opened).value());
}

Result<File::Listed> File::OpenListedForReading(const Folder* folder,
                                                const std::filesystem::path& name,
                                                bool followLink, LockMode mode,
                                                const LockWait& wait) {
  // Where names are opened relative to the folder's handle, its path is empty.
  auto opened = folder ? calls::OpenListed(folder->Handle(), folder->path_ / name, followLink)
                       : calls::OpenListed(kNoFile, name, followLink);
  if (!opened) return opened.error();
  File file(std::move(opened).value());
  if (auto locked = file.Lock(mode, wait); !locked) return locked.error();
  auto size = calls::RegularSize(file.Handle());
  if (!size) return size.error();
  return Listed{std::move(file), size.value()};
}

Result<File> File::OpenForAppending(const std::filesystem::path& path) {
  auto opened = calls::OpenRegular(path, calls::Opening::Append);
  // Appending needs write access only.
  if (!opened && opened.error().sysErrno == EACCES) {
    opened = calls::OpenRegular(path, calls::Opening::AppendWriteOnly);
  }
  if (!opened) return opened.error();
  return File(std::move(opened).value());
}

Result<std::uint64_t> File::Size() const {
  if (!IsOpen()) return ClosedFileError();
  return calls::Size(Handle());
}

Result<void> File::Lock(LockMode mode, const LockWait& wait) {
  if (!IsOpen()) return ClosedFileError();
  // A lock this File holds is let go first: Windows locks neither nest nor change mode, and
  // flock converts one the same way.
  Unlock();
  auto taken = calls::TryLock(Handle(), mode);
  if (!taken) return taken.error();
  if (taken.value()) return {};
  if (wait.onWait) wait.onWait(HolderOf(Handle(), mode));
  return WaitForLock(Handle(), mode, wait);
}

void File::Unlock() {
  if (IsOpen()) calls::Unlock(Handle());
}

Result<void> File::SeekFromEnd(std::uint64_t distance) {
  if (!IsOpen()) return ClosedFileError();
  auto size = calls::Size(Handle());
  if (!size) return size.error();
  if (distance > size.value()) return ErrorFromErrno("seek", EINVAL);
  return calls::MoveTo(Handle(), size.value() - distance);
}

Result<ByteString> File::Read(std::size_t count) {
  if (!IsOpen()) return ClosedFileError();
  auto left = calls::LeftIfRegular(Handle());
  if (!left) return left.error();
  return ReadUpTo(ReadsOf(Handle()), count, Clamped(left.value().value_or(0)));
}

Result<std::size_t> File::ReadInto(std::span<std::uint8_t> buffer) {
  if (!IsOpen()) return ClosedFileError();
  return ReadFully(ReadsOf(Handle()), buffer);
}

Result<std::size_t> File::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) {
  if (!IsOpen()) return ClosedFileError();
  std::uint64_t at = offset;
  const NativeHandle handle = Handle();
  return ReadFully(
      [handle, &at](std::span<std::uint8_t> into) -> Result<std::size_t> {
        auto got = calls::ReadSomeAt(handle, at, into);
        if (got) at += got.value();
        return got;
      },
      buffer);
}

// Each write is one of at most kAppendPiece bytes; a short count is carried on from, so that
// a real failure reports its own error.
Result<void> File::WriteAtEnd(std::span<const std::uint8_t> bytes) {
  if (!IsOpen()) return ClosedFileError();
  while (!bytes.empty()) {
    if (SignalHold::StopRequested()) return Error{ErrorKind::Interrupted, EINTR, "write"};
    auto n = calls::WriteSomeAtEnd(Handle(), bytes.first(std::min(bytes.size(), kAppendPiece)));
    if (!n) return n.error();
    if (n.value() == 0) return Error{ErrorKind::Io, 0, "write"};
    bytes = bytes.subspan(n.value());
  }
  return {};
}

// When the cut fails too, the error says so in its undoErrno and undoLeft. The cut is synced
// so that a crash right after cannot bring the partial block back.
Error File::CutBack(std::uint64_t size, Error cause) {
  if (!IsOpen()) return cause;
  // Nothing reached the file (or someone else shortened it): there is nothing to cut, and
  // setting the end would otherwise lengthen the file with zeros.
  auto now = calls::Size(Handle());
  if (now && now.value() <= size) return cause;
  if (auto cut = calls::SetEnd(Handle(), size); !cut) {
    cause.undoErrno = cut.error().sysErrno;
    const std::uint64_t left = calls::Size(Handle()).value_or(now.value_or(size));
    cause.undoLeft = left > size ? left - size : 0;
    return cause;
  }
  (void)calls::Sync(Handle());
  return cause;
}

Result<void> File::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (!IsOpen()) return ClosedFileError();
  std::size_t done = 0;
  while (done < bytes.size()) {
    auto n = calls::WriteSomeAt(Handle(), offset + done,
                                bytes.subspan(done, std::min(bytes.size() - done, kAppendPiece)));
    if (!n) return n.error();
    if (n.value() == 0) return Error{ErrorKind::Io, 0, "write"};
    done += n.value();
  }
  return {};
}

Result<void> File::CutTo(std::uint64_t size) {
  if (!IsOpen()) return ClosedFileError();
  auto now = calls::Size(Handle());
  if (!now) return now.error();
  if (size > now.value()) return ErrorFromErrno("cut", EINVAL);
  if (auto cut = calls::SetEnd(Handle(), size); !cut) return cut;
  return calls::Sync(Handle());
}

Result<void> File::Sync() {
  if (!IsOpen()) return ClosedFileError();
  return calls::Sync(Handle());
}

void File::StartSync(std::uint64_t offset, std::uint64_t count) {
  if (IsOpen()) calls::StartWriteback(Handle(), offset, count);
}

Result<std::optional<ByteString>> File::ReadNote(std::string_view name) const {
  if (!IsOpen()) return ClosedFileError();
  return calls::ReadNote(Handle(), name);
}

Result<void> File::CreateNote(std::string_view name, std::span<const std::uint8_t> bytes) {
  if (!IsOpen()) return ClosedFileError();
  return calls::CreateNote(Handle(), name, bytes);
}

Result<void> File::ReplaceNote(std::string_view name, std::span<const std::uint8_t> bytes) {
  if (!IsOpen()) return ClosedFileError();
  return calls::ReplaceNote(Handle(), name, bytes);
}

Result<void> File::RemoveNote(std::string_view name) {
  if (!IsOpen()) return ClosedFileError();
  return calls::RemoveNote(Handle(), name);
}

Result<ByteString> ReadWholeStream(const std::filesystem::path& path, std::size_t limit) {
  auto stream = calls::OpenStream(path);
  if (!stream) return stream.error();
  return ReadToEndAtMost(stream.value().Get(), limit);
}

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
  if (!size.value()) calls::WidenPipe(handle);
  return InputStream(handle, std::move(opened).value(), size.value());
}

InputStream InputStream::StandardInput() {
  const NativeHandle input = calls::StandardInput();
  if (input == kNoFile) return InputStream();
  // What is left from the position on: standard input may have been read from already.
  auto size = calls::LeftIfRegular(input);
  if (size && !size.value()) calls::WidenPipe(input);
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
