#include "platform/file_calls.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <string>
#include <utility>

#include "platform/folder.h"
#include "platform/posix/descriptor.h"

namespace veyla::platform {

void CloseNative(NativeHandle handle) noexcept {
  // Linux releases the descriptor even when close reports EINTR; it must not be retried.
  if (handle >= 0) ::close(handle);
}

NativeHandle NoFileIfInvalid(NativeHandle handle) noexcept {
  return handle < 0 ? kNoFile : handle;
}

void IgnoreFileSizeSignal() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGXFSZ, &action, nullptr);
}

Result<Folder> Folder::Open(const std::filesystem::path& path) {
  auto opened =
      posix::OpenDescriptor(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY, "open folder");
  if (!opened) return opened.error();
  return Folder(std::move(opened).value());
}

Result<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return ErrorFromErrno("stat", errno);
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

namespace posix {

Result<UniqueNativeHandle> OpenDescriptor(const char* path, int flags, const char* operation,
                                          int folder) {
  for (;;) {
    const int fd = ::openat(folder, path, flags | O_CLOEXEC);
    if (fd >= 0) return UniqueNativeHandle(fd);
    if (errno != EINTR) return ErrorFromErrno(operation, errno);
  }
}

}  // namespace posix

namespace calls {

namespace {

int AccessFlags(Opening opening) {
  switch (opening) {
    case Opening::Read:
      return O_RDONLY;
    case Opening::Append:
      return O_RDWR | O_APPEND;
    case Opening::AppendWriteOnly:
      return O_WRONLY | O_APPEND;
  }
  return O_RDONLY;
}

// Repeats `call` while the system reports EINTR; its result, or the error of `operation`.
template <typename Call>
Result<std::size_t> Repeated(const char* operation, Call call) {
  for (;;) {
    const ssize_t n = call();
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return ErrorFromErrno(operation, errno);
  }
}

int LockOperation(LockMode mode) {
  return mode == LockMode::Shared ? LOCK_SH : LOCK_EX;
}

// The system's name of a note.
std::string NoteName(std::string_view name) {
  return "user." + std::string(name);
}

// From this size on, a buffer asks for transparent huge pages: filling 64 MiB in 4 KiB
// pages takes 16384 page faults, a good share of the time a large hide takes.
constexpr std::size_t kHugePageThreshold = std::size_t{4} << 20;

}  // namespace

// The path is looked at first so that a device is never opened at all (opening some devices
// has effects); the descriptor's own status decides, because the name may have been replaced
// in between. O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it is cleared
// again once the file is known to be regular.
Result<UniqueNativeHandle> OpenRegular(const std::filesystem::path& path, Opening opening) {
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) return ErrorFromErrno("open", errno);
  if (!S_ISREG(before.st_mode)) return NotRegularFileError(S_ISDIR(before.st_mode));

  auto opened =
      posix::OpenDescriptor(path.c_str(), AccessFlags(opening) | O_NONBLOCK | O_NOCTTY, "open");
  if (!opened) return opened.error();
  const int fd = opened.value().Get();
  if (auto size = RegularSize(fd); !size) return size.error();
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return ErrorFromErrno("open", errno);
  }
  return opened;
}

// The file stays non-blocking, which reading a regular file does not heed. O_NOFOLLOW refuses
// a link with ELOOP, which a loop of links in the folders on the way gives too.
Result<UniqueNativeHandle> OpenListed(NativeHandle folder, const std::filesystem::path& path,
                                      bool followLink) {
  const int at = folder == kNoFile ? AT_FDCWD : folder;
  const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | (followLink ? 0 : O_NOFOLLOW);
  auto opened = posix::OpenDescriptor(path.c_str(), flags, "open", at);
  struct stat link {};
  if (!opened && opened.error().sysErrno == ELOOP && !followLink &&
      ::fstatat(at, path.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode)) {
    return NotRegularFileError(false);
  }
  return opened;
}

Result<UniqueNativeHandle> OpenStream(const std::filesystem::path& path) {
  // A folder is refused by the status of what was opened (LeftIfRegular).
  return posix::OpenDescriptor(path.c_str(), O_RDONLY | O_NOCTTY, "open");
}

NativeHandle StandardInput() {
  return STDIN_FILENO;
}

Result<std::uint64_t> Size(NativeHandle handle) {
  struct stat st {};
  if (::fstat(handle, &st) != 0) return ErrorFromErrno("size", errno);
  return static_cast<std::uint64_t>(st.st_size);
}

Result<std::uint64_t> RegularSize(NativeHandle handle) {
  struct stat st {};
  if (::fstat(handle, &st) != 0) return ErrorFromErrno("open", errno);
  if (!S_ISREG(st.st_mode)) return NotRegularFileError(S_ISDIR(st.st_mode));
  return static_cast<std::uint64_t>(st.st_size);
}

Result<std::optional<std::uint64_t>> LeftIfRegular(NativeHandle handle) {
  struct stat st {};
  if (::fstat(handle, &st) != 0) return ErrorFromErrno("open", errno);
  if (S_ISDIR(st.st_mode)) return NotRegularFileError(S_ISDIR(st.st_mode));
  if (!S_ISREG(st.st_mode)) return std::optional<std::uint64_t>();
  const off_t position = ::lseek(handle, 0, SEEK_CUR);
  const auto size = static_cast<std::uint64_t>(st.st_size);
  const auto at = static_cast<std::uint64_t>(std::max<off_t>(position, 0));
  return std::optional<std::uint64_t>(size > at ? size - at : 0);
}

Result<void> MoveTo(NativeHandle handle, std::uint64_t position) {
  if (::lseek(handle, static_cast<off_t>(position), SEEK_SET) < 0) {
    return ErrorFromErrno("seek", errno);
  }
  return {};
}

Result<std::size_t> ReadSome(NativeHandle handle, std::span<std::uint8_t> buffer) {
  return Repeated("read", [&] { return ::read(handle, buffer.data(), buffer.size()); });
}

Result<std::size_t> ReadSomeAt(NativeHandle handle, std::uint64_t offset,
                               std::span<std::uint8_t> buffer) {
  return Repeated("read", [&] {
    return ::pread(handle, buffer.data(), buffer.size(), static_cast<off_t>(offset));
  });
}

Result<std::size_t> WriteSome(NativeHandle handle, std::span<const std::uint8_t> bytes) {
  return Repeated("write", [&] { return ::write(handle, bytes.data(), bytes.size()); });
}

// The descriptor was opened with O_APPEND: every write goes to the end.
Result<std::size_t> WriteSomeAtEnd(NativeHandle handle, std::span<const std::uint8_t> bytes) {
  return WriteSome(handle, bytes);
}

// With O_APPEND set, Linux's pwrite appends whatever the offset; the flag is cleared for the
// write and put back after it. The system refuses to clear it on an append-only file.
Result<std::size_t> WriteSomeAt(NativeHandle handle, std::uint64_t offset,
                                std::span<const std::uint8_t> bytes) {
  const int flags = ::fcntl(handle, F_GETFL);
  if (flags < 0) return ErrorFromErrno("write", errno);
  const bool appending = (flags & O_APPEND) != 0;
  if (appending && ::fcntl(handle, F_SETFL, flags & ~O_APPEND) != 0) {
    return ErrorFromErrno("write", errno);
  }
  auto written = Repeated("write", [&] {
    return ::pwrite(handle, bytes.data(), bytes.size(), static_cast<off_t>(offset));
  });
  if (appending) (void)::fcntl(handle, F_SETFL, flags);
  return written;
}

Result<void> SetEnd(NativeHandle handle, std::uint64_t size) {
  while (::ftruncate(handle, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return ErrorFromErrno("cut", errno);
  }
  return {};
}

Result<void> Sync(NativeHandle handle) {
  while (::fsync(handle) != 0) {
    if (errno != EINTR) return ErrorFromErrno("sync", errno);
  }
  return {};
}

void StartWriteback(NativeHandle handle, std::uint64_t offset, std::uint64_t count) {
  (void)::sync_file_range(handle, static_cast<off_t>(offset), static_cast<off_t>(count),
                          SYNC_FILE_RANGE_WRITE);
}

Result<bool> TryLock(NativeHandle handle, LockMode mode) {
  for (;;) {
    if (::flock(handle, LockOperation(mode) | LOCK_NB) == 0) return true;
    const int err = errno;
    if (err == EINTR) continue;
    if (err == EWOULDBLOCK) return false;
    if (err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS) return true;  // keeps no locks
    return ErrorFromErrno("lock", err);
  }
}

Result<void> LockWaiting(NativeHandle handle, LockMode mode) {
  while (::flock(handle, LockOperation(mode)) != 0) {
    if (errno != EINTR) return ErrorFromErrno("lock", errno);
  }
  return {};
}

void Unlock(NativeHandle handle) {
  ::flock(handle, LOCK_UN);
}

Result<std::optional<ByteString>> ReadNote(NativeHandle handle, std::string_view name) {
  const std::string systemName = NoteName(name);
  ByteString bytes;
  for (;;) {
    // Its size, then its bytes; ERANGE: the note grew between the two calls, so ask again.
    const ssize_t size = ::fgetxattr(handle, systemName.c_str(), nullptr, 0);
    bytes.resize(static_cast<std::size_t>(std::max<ssize_t>(size, 0)));
    const ssize_t got =
        size < 0 ? size : ::fgetxattr(handle, systemName.c_str(), bytes.data(), bytes.size());
    if (got >= 0) {
      bytes.resize(static_cast<std::size_t>(got));
      return std::optional<ByteString>(std::move(bytes));
    }
    if (errno == ENODATA) return std::optional<ByteString>();
    if (errno != ERANGE) return ErrorFromErrno("read note", errno);
  }
}

Result<void> CreateNote(NativeHandle handle, std::string_view name,
                        std::span<const std::uint8_t> bytes) {
  if (::fsetxattr(handle, NoteName(name).c_str(), bytes.data(), bytes.size(), XATTR_CREATE) != 0) {
    return ErrorFromErrno("write note", errno);
  }
  return {};
}

Result<void> ReplaceNote(NativeHandle handle, std::string_view name,
                         std::span<const std::uint8_t> bytes) {
  if (::fsetxattr(handle, NoteName(name).c_str(), bytes.data(), bytes.size(), XATTR_REPLACE) !=
      0) {
    return ErrorFromErrno("write note", errno);
  }
  return {};
}

Result<void> RemoveNote(NativeHandle handle, std::string_view name) {
  if (::fremovexattr(handle, NoteName(name).c_str()) != 0 && errno != ENODATA) {
    return ErrorFromErrno("remove note", errno);
  }
  return {};
}

Result<std::optional<std::size_t>> WaitReadable(NativeHandle handle,
                                                std::chrono::milliseconds most) {
  pollfd waiting{handle, POLLIN, 0};
  const int ready = ::poll(&waiting, 1, static_cast<int>(most.count()));
  if (ready > 0) return std::optional<std::size_t>(std::numeric_limits<std::size_t>::max());
  if (ready < 0 && errno != EINTR) return ErrorFromErrno("read", errno);
  return std::optional<std::size_t>();
}

// Advises the kernel to back the buffer's whole huge pages with huge pages before anything
// touches them. Advice only: ignored where the kernel has none.
void AdviseLargeBuffer(std::span<std::uint8_t> buffer) {
  if (buffer.size() < kHugePageThreshold) return;
  // The whole huge pages inside the buffer, as offsets from its start.
  const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
  const std::uintptr_t first = ((start + kHugePageSize - 1) & ~(kHugePageSize - 1)) - start;
  const std::uintptr_t last = ((start + buffer.size()) & ~(kHugePageSize - 1)) - start;
  if (last > first) ::madvise(buffer.data() + first, last - first, MADV_HUGEPAGE);
}

void WidenPipe(NativeHandle handle) {
  // The size an unprivileged user may ask for by default (/proc/sys/fs/pipe-max-size).
  constexpr int kPipeRoom = 1 << 20;
  struct stat st {};
  if (::fstat(handle, &st) != 0 || !S_ISFIFO(st.st_mode)) return;
  if (::fcntl(handle, F_GETPIPE_SZ) < kPipeRoom) (void)::fcntl(handle, F_SETPIPE_SZ, kPipeRoom);
}

}  // namespace calls

}  // namespace veyla::platform
