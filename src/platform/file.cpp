#include "platform/file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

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

Result<void> WaitForLock(NativeHandle handle, LockMode mode, const LockWait& wait) {
  if (!wait.patience) return calls::LockWaiting(handle, mode);
  const auto deadline = std::chrono::steady_clock::now() + *wait.patience;
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kLockPollInterval);
    auto taken = calls::TryLock(handle, mode);
    if (!taken) return taken.error();
    if (taken.value()) return {};
  }
  return Error{ErrorKind::Busy, EWOULDBLOCK, "lock"};
}

using Run = std::span<const std::uint8_t>;

// The pieces from the start of `pending` that fit into one write of at most kAppendPiece
// bytes, the last one shortened to fit.
std::vector<Run> NextWrite(std::span<const Run> pending) {
  std::vector<Run> batch;
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < pending.size() && bytes < kAppendPiece; ++i) {
    batch.push_back(pending[i].first(std::min(pending[i].size(), kAppendPiece - bytes)));
    bytes += batch.back().size();
  }
  return batch;
}

// Writes the runs at the end in writes of at most kAppendPiece bytes, continuing after a
// short count so that a real failure reports its own error. Stops before the next write when
// a held signal asks the process to end.
Result<void> WriteRuns(NativeHandle handle, std::span<const Run> runs) {
  std::vector<Run> pending;
  for (const Run& run : runs) {
    if (!run.empty()) pending.push_back(run);
  }
  std::size_t first = 0;
  while (first < pending.size()) {
    if (SignalHold::StopRequested()) return Error{ErrorKind::Interrupted, EINTR, "write"};
    const std::vector<Run> batch = NextWrite(std::span(pending).subspan(first));
    auto n = calls::WriteSomeAtEnd(handle, batch);
    if (!n) return n.error();
    if (n.value() == 0) return Error{ErrorKind::Io, 0, "write"};
    std::size_t written = n.value();
    while (first < pending.size() && written >= pending[first].size()) {
      written -= pending[first].size();
      ++first;
    }
    if (written > 0) pending[first] = pending[first].subspan(written);
  }
  return {};
}

// Cuts the file back to `size` after a failed append; when the cut fails too, the error says
// so in its undoErrno and undoLeft. The cut is synced so that a crash right after cannot bring
// the partial block back.
Error RollBack(NativeHandle handle, std::uint64_t size, Error cause) {
  // Nothing reached the file (or someone else shortened it): there is nothing to cut, and
  // setting the end would otherwise lengthen the file with zeros.
  auto now = calls::Size(handle);
  if (now && now.value() <= size) return cause;
  if (auto cut = calls::SetEnd(handle, size); !cut) {
    cause.undoErrno = cut.error().sysErrno;
    const std::uint64_t left = calls::Size(handle).value_or(now.value_or(size));
    cause.undoLeft = left > size ? left - size : 0;
    return cause;
  }
  (void)calls::Sync(handle);
  return cause;
}

std::size_t Clamped(std::uint64_t size) {
  return static_cast<std::size_t>(
      std::min<std::uint64_t>(size, std::numeric_limits<std::size_t>::max()));
}

}  // namespace

File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, kNoFile)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, kNoFile);
  }
  return *this;
}

File::~File() {
  Close();
}

Result<File> File::OpenForReading(const std::filesystem::path& path) {
  // Writers are let in: they take the lock before they change anything, and a reader holds
  // it shared while it reads, so it waits for them instead of being refused.
  auto opened = calls::OpenRegular(path, calls::Opening::Read);
  if (!opened) return opened.error();
  return File(opened.value().Release());
}

Result<File::Listed> File::OpenListedForReading(const std::filesystem::path& path, LockMode mode,
                                                const LockWait& wait) {
  return OpenListedAt(kNoFile, path, mode, wait);
}

Result<File::Listed> File::OpenListedForReading(const Folder& folder,
                                                const std::filesystem::path& name, LockMode mode,
                                                const LockWait& wait) {
  // Where names are opened relative to the folder's handle, its path is empty.
  return OpenListedAt(folder.Handle(), folder.path_ / name, mode, wait);
}

Result<File::Listed> File::OpenListedAt(NativeHandle folder, const std::filesystem::path& path,
                                        LockMode mode, const LockWait& wait) {
  auto opened = calls::OpenListed(folder, path);
  if (!opened) return opened.error();
  File file(opened.value().Release());
  if (auto locked = file.Lock(mode, wait); !locked) return locked.error();
  auto size = calls::RegularSize(file.handle_);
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
  return File(opened.value().Release());
}

Result<std::uint64_t> File::Size() const {
  if (!IsOpen()) return ClosedFileError();
  return calls::Size(handle_);
}

Result<void> File::Lock(LockMode mode, const LockWait& wait) {
  if (!IsOpen()) return ClosedFileError();
  // A lock this File holds is let go first: Windows locks neither nest nor change mode, and
  // flock converts one the same way.
  Unlock();
  auto taken = calls::TryLock(handle_, mode);
  if (!taken) return taken.error();
  if (taken.value()) return {};
  if (wait.onWait) wait.onWait();
  return WaitForLock(handle_, mode, wait);
}

void File::Unlock() {
  if (IsOpen()) calls::Unlock(handle_);
}

Result<void> File::SeekFromEnd(std::uint64_t distance) {
  if (!IsOpen()) return ClosedFileError();
  auto size = calls::Size(handle_);
  if (!size) return size.error();
  if (distance > size.value()) return ErrorFromErrno("seek", EINVAL);
  return calls::MoveTo(handle_, size.value() - distance);
}

Result<ByteString> File::Read(std::size_t count) {
  if (!IsOpen()) return ClosedFileError();
  auto size = calls::Size(handle_);
  if (!size) return size.error();
  auto position = calls::Position(handle_);
  if (!position) return position.error();
  const std::uint64_t remaining =
      size.value() > position.value() ? size.value() - position.value() : 0;
  return ReadUpTo(ReadsOf(handle_), count, Clamped(remaining));
}

Result<std::size_t> File::ReadInto(std::span<std::uint8_t> buffer) {
  if (!IsOpen()) return ClosedFileError();
  return ReadFully(ReadsOf(handle_), buffer);
}

Result<std::size_t> File::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) {
  if (!IsOpen()) return ClosedFileError();
  std::uint64_t at = offset;
  const NativeHandle handle = handle_;
  return ReadFully(
      [handle, &at](std::span<std::uint8_t> into) -> Result<std::size_t> {
        auto got = calls::ReadSomeAt(handle, at, into);
        if (got) at += got.value();
        return got;
      },
      buffer);
}

Result<void> File::AppendRuns(std::span<const std::span<const std::uint8_t>> runs) {
  if (!IsOpen()) return ClosedFileError();
  auto sizeBefore = calls::Size(handle_);
  if (!sizeBefore) return sizeBefore.error();
  if (auto written = WriteRuns(handle_, runs); !written) {
    return RollBack(handle_, sizeBefore.value(), written.error());
  }
  if (auto synced = calls::Sync(handle_); !synced) {
    return RollBack(handle_, sizeBefore.value(), synced.error());
  }
  return {};
}

Result<void> File::WriteAtEnd(std::span<const std::span<const std::uint8_t>> runs) {
  if (!IsOpen()) return ClosedFileError();
  return WriteRuns(handle_, runs);
}

Error File::CutBack(std::uint64_t size, Error cause) {
  if (!IsOpen()) return cause;
  return RollBack(handle_, size, std::move(cause));
}

Result<void> File::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (!IsOpen()) return ClosedFileError();
  std::size_t done = 0;
  while (done < bytes.size()) {
    auto n = calls::WriteSomeAt(handle_, offset + done,
                                bytes.subspan(done, std::min(bytes.size() - done, kAppendPiece)));
    if (!n) return n.error();
    if (n.value() == 0) return Error{ErrorKind::Io, 0, "write"};
    done += n.value();
  }
  return {};
}

Result<void> File::CutTo(std::uint64_t size) {
  if (!IsOpen()) return ClosedFileError();
  auto now = calls::Size(handle_);
  if (!now) return now.error();
  if (size > now.value()) return ErrorFromErrno("cut", EINVAL);
  if (auto cut = calls::SetEnd(handle_, size); !cut) return cut;
  return calls::Sync(handle_);
}

Result<void> File::Sync() {
  if (!IsOpen()) return ClosedFileError();
  return calls::Sync(handle_);
}

Result<std::optional<ByteString>> File::ReadNote(std::string_view name) const {
  if (!IsOpen()) return ClosedFileError();
  return calls::ReadNote(handle_, name);
}

Result<void> File::CreateNote(std::string_view name, std::span<const std::uint8_t> bytes) {
  if (!IsOpen()) return ClosedFileError();
  return calls::CreateNote(handle_, name, bytes);
}

Result<void> File::RemoveNote(std::string_view name) {
  if (!IsOpen()) return ClosedFileError();
  return calls::RemoveNote(handle_, name);
}

void File::Close() {
  CloseNative(std::exchange(handle_, kNoFile));
}

Result<ByteString> ReadWholeFile(const std::filesystem::path& path, std::size_t limit) {
  // Others may read the file meanwhile, not change it.
  auto file = calls::OpenRegular(path, calls::Opening::ReadKeepingWritersOut);
  if (!file) return file.error();
  auto size = calls::Size(file.value().Get());
  if (!size) return size.error();
  return ReadAtMost(ReadsOf(file.value().Get()), limit, Clamped(size.value()));
}

Result<ByteString> ReadWholeStream(const std::filesystem::path& path, std::size_t limit) {
  auto stream = calls::OpenStream(path);
  if (!stream) return stream.error();
  return ReadToEndAtMost(stream.value().Get(), limit);
}

}  // namespace veyla::platform
