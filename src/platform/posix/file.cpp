#include "platform/file.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/posix/descriptor.h"
#include "platform/signal_hold.h"

namespace veyla::platform {

namespace {

Error ClosedFileError() {
  return Error{ErrorKind::Io, 0, "closed file"};
}

Error NotRegularFileError(mode_t mode) {
  // A directory keeps the system's own wording; every other kind gets the generic one.
  if (S_ISDIR(mode)) return Error{ErrorKind::NotRegularFile, EISDIR, "open"};
  return Error{ErrorKind::NotRegularFile, 0, "open"};
}

// How often a lock held elsewhere is tried again while a limited patience runs.
constexpr auto kLockPollInterval = std::chrono::milliseconds(2);
// A large append is written in pieces of this size, so that a held signal stops it soon.
constexpr std::size_t kAppendPiece = std::size_t{4} << 20;

// Opens an existing regular file. The path is looked at first so that a device is never
// opened at all (opening some devices has effects); the descriptor's own status decides,
// because the name may have been replaced in between. O_NONBLOCK keeps the open of a FIFO
// from waiting for a writer; it is cleared again once the file is known to be regular.
Result<posix::UniqueDescriptor> OpenRegular(const std::filesystem::path& path, int accessFlags) {
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) return ErrorFromErrno("open", errno);
  if (!S_ISREG(before.st_mode)) return NotRegularFileError(before.st_mode);

  auto opened = posix::OpenDescriptor(path.c_str(), accessFlags | O_NONBLOCK | O_NOCTTY, "open");
  if (!opened) return opened.error();
  const int fd = opened.value().Get();

  struct stat after {};
  if (::fstat(fd, &after) != 0) return ErrorFromErrno("open", errno);
  if (!S_ISREG(after.st_mode)) return NotRegularFileError(after.st_mode);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return ErrorFromErrno("open", errno);
  }
  return opened;
}

Result<std::uint64_t> SizeOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return ErrorFromErrno("size", errno);
  return static_cast<std::uint64_t>(st.st_size);
}

Result<std::uint64_t> PositionOf(int fd) {
  const off_t pos = ::lseek(fd, 0, SEEK_CUR);
  if (pos < 0) return ErrorFromErrno("seek", errno);
  return static_cast<std::uint64_t>(pos);
}

bool LocksUnsupported(int err) {
  return err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS;
}

// flock without waiting: true when taken, false when another holds a conflicting lock.
Result<bool> TryLock(int fd, int operation) {
  for (;;) {
    if (::flock(fd, operation | LOCK_NB) == 0) return true;
    const int err = errno;
    if (err == EINTR) continue;
    if (err == EWOULDBLOCK) return false;
    if (LocksUnsupported(err)) return true;
    return ErrorFromErrno("lock", err);
  }
}

Result<void> WaitForLock(int fd, int operation, const LockWait& wait) {
  if (!wait.patience) {
    while (::flock(fd, operation) != 0) {
      if (errno != EINTR) return ErrorFromErrno("lock", errno);
    }
    return {};
  }
  const auto deadline = std::chrono::steady_clock::now() + *wait.patience;
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kLockPollInterval);
    auto taken = TryLock(fd, operation);
    if (!taken) return taken.error();
    if (taken.value()) return {};
  }
  return Error{ErrorKind::Busy, EWOULDBLOCK, "lock"};
}

Result<void> SyncDescriptor(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return ErrorFromErrno("sync", errno);
  }
  return {};
}

// The runs as the system's pieces of memory, empty runs left out.
std::vector<iovec> Pieces(std::span<const std::span<const std::uint8_t>> runs) {
  std::vector<iovec> pieces;
  pieces.reserve(runs.size());
  for (const auto& run : runs) {
    if (run.empty()) continue;
    // iovec's base is a non-const pointer by the system's declaration; writev only reads it.
    pieces.push_back(iovec{const_cast<std::uint8_t*>(run.data()), run.size()});
  }
  return pieces;
}

// The pieces from `first` on that fit into one write of at most kAppendPiece bytes (and the
// system's count of pieces); the last one shortened to fit.
std::vector<iovec> NextWrite(const std::vector<iovec>& pending, std::size_t first) {
  std::vector<iovec> batch;
  std::size_t bytes = 0;
  for (std::size_t i = first; i < pending.size() && bytes < kAppendPiece && batch.size() < IOV_MAX;
       ++i) {
    iovec piece = pending[i];
    piece.iov_len = std::min(piece.iov_len, kAppendPiece - bytes);
    bytes += piece.iov_len;
    batch.push_back(piece);
  }
  return batch;
}

// Writes the runs in writes of at most kAppendPiece bytes, continuing after a short count so
// that a real failure reports its errno. Stops before the next write when a held signal asks
// the process to end.
Result<void> WriteRuns(int fd, std::span<const std::span<const std::uint8_t>> runs) {
  std::vector<iovec> pending = Pieces(runs);
  std::size_t first = 0;
  while (first < pending.size()) {
    if (SignalHold::StopRequested()) return Error{ErrorKind::Interrupted, EINTR, "write"};
    const std::vector<iovec> batch = NextWrite(pending, first);
    const ssize_t n = ::writev(fd, batch.data(), static_cast<int>(batch.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorFromErrno("write", errno);
    }
    if (n == 0) return Error{ErrorKind::Io, 0, "write"};
    auto written = static_cast<std::size_t>(n);
    while (first < pending.size() && written >= pending[first].iov_len) {
      written -= pending[first].iov_len;
      ++first;
    }
    if (written > 0) {
      pending[first].iov_base = static_cast<std::uint8_t*>(pending[first].iov_base) + written;
      pending[first].iov_len -= written;
    }
  }
  return {};
}

Result<void> Truncate(int fd, std::uint64_t size) {
  while (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return ErrorFromErrno("cut", errno);
  }
  return {};
}

// Cuts the file back to `size` after a failed append; when the cut fails too, the error says
// so in its undoErrno and undoLeft. The cut is synced so that a crash right after cannot bring
// the partial block back.
Error RollBack(int fd, std::uint64_t size, Error cause) {
  // Nothing reached the file (or someone else shortened it): there is nothing to cut, and
  // ftruncate would otherwise lengthen the file with zeros.
  auto now = SizeOf(fd);
  if (now && now.value() <= size) return cause;
  if (auto cut = Truncate(fd, size); !cut) {
    cause.undoErrno = cut.error().sysErrno;
    const std::uint64_t left = SizeOf(fd).value_or(now.value_or(size));
    cause.undoLeft = left > size ? left - size : 0;
    return cause;
  }
  (void)SyncDescriptor(fd);
  return cause;
}

// The system's name of a note.
std::string NoteName(std::string_view name) {
  return "user." + std::string(name);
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
  auto opened = OpenRegular(path, O_RDONLY);
  if (!opened) return opened.error();
  return File(opened.value().Release());
}

Result<File::Listed> File::OpenListedForReading(const std::filesystem::path& path, LockMode mode,
                                                const LockWait& wait) {
  return OpenListedAt(AT_FDCWD, path, mode, wait);
}

Result<File::Listed> File::OpenListedForReading(const Folder& folder,
                                                const std::filesystem::path& name, LockMode mode,
                                                const LockWait& wait) {
  return OpenListedAt(folder.Handle(), name, mode, wait);
}

Result<File::Listed> File::OpenListedAt(int folder, const std::filesystem::path& path,
                                        LockMode mode, const LockWait& wait) {
  int fd = -1;
  do {
    fd = ::openat(folder, path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return ErrorFromErrno("open", errno);
  File file(fd);
  if (auto locked = file.Lock(mode, wait); !locked) return locked.error();
  struct stat st {};
  if (::fstat(file.handle_, &st) != 0) return ErrorFromErrno("open", errno);
  if (!S_ISREG(st.st_mode)) return NotRegularFileError(st.st_mode);
  return Listed{std::move(file), static_cast<std::uint64_t>(st.st_size)};
}

Result<File> File::OpenForAppending(const std::filesystem::path& path) {
  auto opened = OpenRegular(path, O_RDWR | O_APPEND);
  if (!opened && opened.error().sysErrno == EACCES) opened = OpenRegular(path, O_WRONLY | O_APPEND);
  if (!opened) return opened.error();
  return File(opened.value().Release());
}

Result<std::uint64_t> File::Size() const {
  if (!IsOpen()) return ClosedFileError();
  return SizeOf(handle_);
}

Result<void> File::Lock(LockMode mode, const LockWait& wait) {
  if (!IsOpen()) return ClosedFileError();
  const int operation = mode == LockMode::Shared ? LOCK_SH : LOCK_EX;
  auto taken = TryLock(handle_, operation);
  if (!taken) return taken.error();
  if (taken.value()) return {};
  if (wait.onWait) wait.onWait();
  return WaitForLock(handle_, operation, wait);
}

void File::Unlock() {
  if (IsOpen()) ::flock(handle_, LOCK_UN);
}

Result<void> File::SeekFromEnd(std::uint64_t distance) {
  if (!IsOpen()) return ClosedFileError();
  auto size = SizeOf(handle_);
  if (!size) return size.error();
  if (distance > size.value()) return ErrorFromErrno("seek", EINVAL);
  if (::lseek(handle_, static_cast<off_t>(size.value() - distance), SEEK_SET) < 0) {
    return ErrorFromErrno("seek", errno);
  }
  return {};
}

Result<ByteString> File::Read(std::size_t count) {
  if (!IsOpen()) return ClosedFileError();
  auto size = SizeOf(handle_);
  if (!size) return size.error();
  auto position = PositionOf(handle_);
  if (!position) return position.error();
  const std::uint64_t remaining =
      size.value() > position.value() ? size.value() - position.value() : 0;
  const auto expected = static_cast<std::size_t>(
      std::min<std::uint64_t>(remaining, std::numeric_limits<std::size_t>::max()));
  return posix::ReadUpTo(handle_, count, expected);
}

Result<std::size_t> File::ReadInto(std::span<std::uint8_t> buffer) {
  if (!IsOpen()) return ClosedFileError();
  return posix::ReadFully(handle_, buffer);
}

Result<std::size_t> File::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) {
  if (!IsOpen()) return ClosedFileError();
  return posix::ReadFullyAt(handle_, offset, buffer);
}

Result<void> File::AppendRuns(std::span<const std::span<const std::uint8_t>> runs) {
  if (!IsOpen()) return ClosedFileError();
  auto sizeBefore = SizeOf(handle_);
  if (!sizeBefore) return sizeBefore.error();
  if (auto written = WriteRuns(handle_, runs); !written) {
    return RollBack(handle_, sizeBefore.value(), written.error());
  }
  if (auto synced = SyncDescriptor(handle_); !synced) {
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
  // With O_APPEND set, Linux's pwrite appends whatever the offset; the flag is cleared for
  // the write and put back after it. The system refuses to clear it on an append-only file.
  const int flags = ::fcntl(handle_, F_GETFL);
  if (flags < 0) return ErrorFromErrno("write", errno);
  const bool appending = (flags & O_APPEND) != 0;
  if (appending && ::fcntl(handle_, F_SETFL, flags & ~O_APPEND) != 0) {
    return ErrorFromErrno("write", errno);
  }
  Result<void> written;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(handle_, bytes.data() + done, bytes.size() - done,
                               static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      written = n < 0 ? ErrorFromErrno("write", errno) : Error{ErrorKind::Io, 0, "write"};
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (appending) (void)::fcntl(handle_, F_SETFL, flags);
  return written;
}

Result<void> File::CutTo(std::uint64_t size) {
  if (!IsOpen()) return ClosedFileError();
  auto now = SizeOf(handle_);
  if (!now) return now.error();
  if (size > now.value()) return ErrorFromErrno("cut", EINVAL);
  if (auto cut = Truncate(handle_, size); !cut) return cut;
  return SyncDescriptor(handle_);
}

Result<void> File::Sync() {
  if (!IsOpen()) return ClosedFileError();
  return SyncDescriptor(handle_);
}

Result<std::optional<ByteString>> File::ReadNote(std::string_view name) const {
  if (!IsOpen()) return ClosedFileError();
  const std::string systemName = NoteName(name);
  for (;;) {
    const ssize_t size = ::fgetxattr(handle_, systemName.c_str(), nullptr, 0);
    if (size < 0) {
      if (errno == ENODATA) return std::optional<ByteString>();
      return ErrorFromErrno("read note", errno);
    }
    ByteString bytes(static_cast<std::size_t>(size));
    const ssize_t got = ::fgetxattr(handle_, systemName.c_str(), bytes.data(), bytes.size());
    // ERANGE: the note grew between the two calls; ask again.
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) {
      if (errno == ENODATA) return std::optional<ByteString>();
      return ErrorFromErrno("read note", errno);
    }
    bytes.resize(static_cast<std::size_t>(got));
    return std::optional<ByteString>(std::move(bytes));
  }
}

Result<void> File::CreateNote(std::string_view name, std::span<const std::uint8_t> bytes) {
  if (!IsOpen()) return ClosedFileError();
  if (::fsetxattr(handle_, NoteName(name).c_str(), bytes.data(), bytes.size(), XATTR_CREATE) != 0) {
    return ErrorFromErrno("write note", errno);
  }
  return {};
}

Result<void> File::RemoveNote(std::string_view name) {
  if (!IsOpen()) return ClosedFileError();
  if (::fremovexattr(handle_, NoteName(name).c_str()) != 0 && errno != ENODATA) {
    return ErrorFromErrno("remove note", errno);
  }
  return {};
}

void File::Close() {
  // The descriptor's one owner closes it as it goes out of scope.
  const posix::UniqueDescriptor closing(std::exchange(handle_, kNoFile));
}

Result<ByteString> ReadWholeFile(const std::filesystem::path& path, std::size_t limit) {
  auto file = File::OpenForReading(path);
  if (!file) return file.error();
  auto size = file.value().Size();
  if (!size) return size.error();
  const auto expected = static_cast<std::size_t>(
      std::min<std::uint64_t>(size.value(), std::numeric_limits<std::size_t>::max()));
  return posix::ReadAtMost(file.value().Handle(), limit, expected);
}

Result<ByteString> ReadWholeStream(const std::filesystem::path& path, std::size_t limit) {
  auto opened = posix::OpenDescriptor(path.c_str(), O_RDONLY | O_NOCTTY, "open");
  if (!opened) return opened.error();
  const int fd = opened.value().Get();
  struct stat st {};
  if (::fstat(fd, &st) != 0) return ErrorFromErrno("open", errno);
  if (S_ISDIR(st.st_mode)) return NotRegularFileError(st.st_mode);
  const Error tooLarge{ErrorKind::FileTooLarge, 0, "read"};
  // A regular file is refused by its size, unread.
  if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > limit) return tooLarge;
  // One byte beyond the limit tells a stream that holds too much from one that fits exactly.
  const std::size_t readLimit =
      limit == std::numeric_limits<std::size_t>::max() ? limit : limit + 1;
  const std::size_t expected = S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0;
  auto bytes = posix::ReadUpTo(fd, readLimit, std::min(expected, readLimit));
  if (bytes && bytes.value().size() > limit) return tooLarge;
  return bytes;
}

InputStream::InputStream(InputStream&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoFile)),
      owned_(std::exchange(other.owned_, false)),
      size_(other.size_),
      abandoned_(other.abandoned_.load()) {}

InputStream& InputStream::operator=(InputStream&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, kNoFile);
    owned_ = std::exchange(other.owned_, false);
    size_ = other.size_;
    abandoned_ = other.abandoned_.load();
  }
  return *this;
}

InputStream::~InputStream() {
  Close();
}

void InputStream::Close() {
  if (owned_) {
    const posix::UniqueDescriptor closing(handle_);
  }
  handle_ = kNoFile;
  owned_ = false;
}

namespace {

// A regular file's size; none for a stream.
Result<std::optional<std::uint64_t>> SizeIfRegular(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return ErrorFromErrno("open", errno);
  if (S_ISDIR(st.st_mode)) return NotRegularFileError(st.st_mode);
  if (!S_ISREG(st.st_mode)) return std::optional<std::uint64_t>();
  // What is left from the position on: standard input may have been read from already.
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  const auto size = static_cast<std::uint64_t>(st.st_size);
  const auto at = static_cast<std::uint64_t>(std::max<off_t>(position, 0));
  return std::optional<std::uint64_t>(size > at ? size - at : 0);
}

// How often a wait for a stream's bytes looks whether a held signal asks the process to end.
constexpr int kStreamPollMilliseconds = 50;

// Waits until `fd` has bytes (or its end) to give; Interrupted when a held signal arrives or
// the reader is abandoned first.
Result<void> AwaitBytes(int fd, const std::atomic<bool>& abandoned) {
  for (;;) {
    if (SignalHold::StopRequested() || abandoned) {
      return Error{ErrorKind::Interrupted, EINTR, "read"};
    }
    pollfd waiting{fd, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, kStreamPollMilliseconds);
    if (ready > 0) return {};
    if (ready < 0 && errno != EINTR) return ErrorFromErrno("read", errno);
  }
}

}  // namespace

Result<InputStream> InputStream::Open(const std::filesystem::path& path) {
  auto opened = posix::OpenDescriptor(path.c_str(), O_RDONLY | O_NOCTTY, "open");
  if (!opened) return opened.error();
  auto size = SizeIfRegular(opened.value().Get());
  if (!size) return size.error();
  return InputStream(opened.value().Release(), true, size.value());
}

InputStream InputStream::StandardInput() {
  auto size = SizeIfRegular(STDIN_FILENO);
  return InputStream(STDIN_FILENO, false, size ? size.value() : std::nullopt);
}

Result<std::size_t> InputStream::Read(std::span<std::uint8_t> buffer) {
  if (handle_ == kNoFile) return ClosedFileError();
  if (size_) return posix::ReadFully(handle_, buffer);
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    if (auto ready = AwaitBytes(handle_, abandoned_); !ready) return ready.error();
    const ssize_t n = ::read(handle_, buffer.data() + filled, buffer.size() - filled);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return ErrorFromErrno("read", errno);
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  return filled;
}

void IgnoreFileSizeSignal() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace veyla::platform
