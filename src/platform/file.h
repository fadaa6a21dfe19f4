#pragma once
// The platform's file operations: the one module of the project that calls the operating
// system for files. What they promise is kept once, for every system, over the few system
// calls that each side (platform/posix, platform/windows) gives (file_calls.h).
//
// Only regular files are opened: a directory, FIFO, device or socket is refused with
// ErrorKind::NotRegularFile before anything is read, so a name never makes a caller hang.
// The test follows symbolic links: a link to a regular file is that file, a link to a device
// is refused. On Windows device names (NUL, CON, COM1, ... in any folder) and named pipes are
// refused without being opened; a reparse point is followed like a link, and one that leads
// to anything but a regular file is refused. A listed file is opened as a walk that passes
// links by asks: see OpenListedForReading.
//
// Sharing with other programs (Windows): an open File lets others read and write the file;
// the advisory locks (Lock) keep readers and writers apart.
//
// A default-constructed, closed or moved-from File names no file (Handle() is kNoFile); every
// operation on it does nothing and reports ErrorKind::Io with operation "closed file" (reads give
// the empty ByteString). Destroying a File closes it.
//
// Interrupted system calls are repeated; no operation ever reports EINTR.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "common/byte_string.h"
#include "common/error.h"
#include "platform/folder.h"
#include "platform/native_handle.h"

namespace veyla::platform {

// Who else may use a locked file meanwhile: other readers (Shared), or nobody (Exclusive).
enum class LockMode { Shared, Exclusive };

// Who holds the lock that File::Lock waits for: a writer, or only readers (who keep a writer
// out, and nobody else).
enum class LockHolder { Writer, Readers };

// How long File::Lock waits for a lock another program holds.
struct LockWait {
  // The longest wait; none: as long as the other program needs.
  std::optional<std::chrono::milliseconds> patience;
  // Called once, before waiting, when the lock is found taken, with who holds it (to tell the
  // user why nothing happens); never when the lock is had at once.
  std::function<void(LockHolder)> onWait;
};

class File {
 public:
  File() = default;

  // An existing regular file, for reading only.
  static Result<File> OpenForReading(const std::filesystem::path& path);
  // For a walk through many files: a path that a folder listing has just shown to be a
  // regular file, opened for reading and locked as Lock(mode, wait) locks, in as few calls to
  // the system as can be: the look at the path before opening is left to the listing, and the
  // size is had with the check of the open file's status, under the lock. That check still
  // decides: something put in the file's place after the listing may be opened and locked,
  // but is refused (ErrorKind::NotRegularFile) before anything is read. The file stays
  // non-blocking, which reading a regular file does not heed. `name` is the entry of the open
  // `folder` that was listed, or with no folder a path from the working folder. Unless
  // `followLink`, a name that is now a symbolic link (Windows: a link or junction) is refused
  // (ErrorKind::NotRegularFile) before what it leads to is locked or read, so that a walk that
  // passes links by never leaves its tree through a file swapped for one.
  struct Listed;
  static Result<Listed> OpenListedForReading(const Folder* folder,
                                             const std::filesystem::path& name, bool followLink,
                                             LockMode mode, const LockWait& wait);
  // An existing regular file, for appending: never created, never truncated. Every write of
  // this File goes to the end of the file, whatever the position. Appending needs only write
  // access: the file is opened for reading too when the user may read it, otherwise for
  // writing alone (then reads and ReadNote fail).
  static Result<File> OpenForAppending(const std::filesystem::path& path);

  bool IsOpen() const { return handle_.IsOpen(); }
  // The system's name for the open file; kNoFile when none.
  NativeHandle Handle() const { return handle_.Get(); }

  Result<std::uint64_t> Size() const;

  // Takes an advisory lock on the whole file, held until Unlock() or until the file closes.
  // Readers take it shared and writers exclusive, so a reader sees the file before or after a
  // write, never in between. Another program's conflicting lock is waited for as `wait` says;
  // when the patience runs out the call fails ("lock") and no lock is held: with
  // ErrorKind::Busy when a writer holds it, ErrorKind::InUse when only readers do. On a file system without locks the call succeeds without one. (Windows: LockFileEx
  // on a byte far beyond any file's end, since a Windows lock keeps even readers off the
  // bytes it covers.)
  Result<void> Lock(LockMode mode, const LockWait& wait);
  void Unlock();

  // Moves the position to `distance` bytes before the end. A target before the start fails
  // (ErrorKind::Io, EINVAL) and leaves the position unchanged.
  Result<void> SeekFromEnd(std::uint64_t distance);
  // Reads up to `count` bytes at the position (fewer at the end) and advances past them.
  // Memory is taken for what the file holds, not for `count`.
  Result<ByteString> Read(std::size_t count);
  // Reads up to buffer.size() bytes at the position into `buffer`; fewer only at the end, 0
  // there.
  Result<std::size_t> ReadInto(std::span<std::uint8_t> buffer);
  // Reads up to buffer.size() bytes at `offset` into `buffer`, fewer only at the end; the
  // position is neither used nor moved.
  Result<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer);

  // Appends `bytes` at the end of the file as it is at each write, a few MiB at a time, and
  // neither syncs nor cuts back: the caller holds the exclusive lock (Lock), so that two
  // appenders never interleave and a cut never removes another's bytes. When a SignalHold is
  // taken and a held signal arrives, the append stops before its next write and fails with
  // ErrorKind::Interrupted, so the process ends soon.
  //
  // After a failed step the caller calls CutBack with the size the file had before the append:
  // it cuts the file back to that size and syncs the cut, so the file holds all of the append
  // or none of it, and gives `cause` back. Should the cut itself fail, the error's undoErrno
  // says why and undoLeft how many bytes stay at the end.
  Result<void> WriteAtEnd(std::span<const std::uint8_t> bytes);
  Error CutBack(std::uint64_t size, Error cause);
  // Writes all of `bytes` at `offset`, whatever the append mode the file was opened in; the
  // position is neither used nor moved. A file the system lets only be appended to fails
  // (EPERM) with nothing written.
  Result<void> WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  // Shortens the file to `size` bytes and syncs it. A size beyond the end fails (ErrorKind::Io,
  // EINVAL) and changes nothing.
  Result<void> CutTo(std::uint64_t size);
  // Flushes the file's data to the storage device.
  Result<void> Sync();
  // Starts writing the bytes at [offset, offset + count) to the storage device without
  // waiting for them, so that the Sync after them has less left to wait for. Advice only:
  // errors surface in the Sync.
  void StartSync(std::uint64_t offset, std::uint64_t count);

  // Notes: a few bytes the file system keeps with the file under a name, outside its content
  // (a user extended attribute "user.NAME" on POSIX systems, an alternate data stream on
  // Windows). Reading one needs read access to the file, writing one write access. On a file
  // system that keeps no notes each call fails with sysErrno ENOTSUP.
  //
  // The note's bytes; none when the file has no note of that name.
  Result<std::optional<ByteString>> ReadNote(std::string_view name) const;
  // Creates the note; fails with sysErrno EEXIST, changing nothing, when it exists already.
  Result<void> CreateNote(std::string_view name, std::span<const std::uint8_t> bytes);
  // Replaces the note that exists with `bytes`, without a moment in which there is none on
  // POSIX systems (on Windows a process ended part-way may leave it empty or cut short). Not
  // synced: the system keeps it once the call returns, should the process be killed.
  Result<void> ReplaceNote(std::string_view name, std::span<const std::uint8_t> bytes);
  // Removes the note; succeeds when there is none.
  Result<void> RemoveNote(std::string_view name);

  void Close() { handle_.Reset(); }

 private:
  explicit File(UniqueNativeHandle handle) : handle_(std::move(handle)) {}
  UniqueNativeHandle handle_;
};

struct File::Listed {
  File file;
  std::uint64_t size = 0;  // under the lock
};

// Everything the file or stream named by `path` holds, read to its end: a regular file, or a
// pipe, FIFO, terminal or device (such as /dev/fd/63, which a shell's process substitution
// passes). A FIFO is waited on for its writer. A directory is refused (ErrorKind::
// NotRegularFile). More than `limit` bytes fail with ErrorKind::FileTooLarge ("read"): a regular
// file by its size before anything is read, a stream as soon as it gives one byte more.
Result<ByteString> ReadWholeStream(const std::filesystem::path& path, std::size_t limit);

// A file or stream read once from start to end in pieces, so that its size costs no memory:
// a regular file, pipe, FIFO, terminal or device opened as ReadWholeStream opens it, or the
// process's standard input.
// A pipe is given the most room an ordinary user may give one, so that large pieces are read
// in few calls.
class InputStream {
 public:
  InputStream() = default;
  InputStream(InputStream&& other) noexcept;
  InputStream& operator=(InputStream&& other) noexcept;

  // Opens as ReadWholeStream does (a FIFO waits for its writer; a directory is refused).
  static Result<InputStream> Open(const std::filesystem::path& path);
  // Standard input, left open when the InputStream goes.
  static InputStream StandardInput();

  // A regular file's size when it was opened; none for a stream.
  std::optional<std::uint64_t> Size() const { return size_; }

  // Reads until `buffer` is full or the end is reached; the number of bytes read (0 at the
  // end). While a SignalHold is taken, a wait for a stream's next bytes ends with
  // ErrorKind::Interrupted as soon as a held signal arrives, so a slow writer never keeps the
  // process from ending.
  Result<std::size_t> Read(std::span<std::uint8_t> buffer);

  // Ends a Read that waits for a stream's bytes, now (from another thread) or later, with
  // ErrorKind::Interrupted: for a reader whose bytes are no longer wanted.
  void Abandon() { abandoned_ = true; }

 private:
  InputStream(NativeHandle handle, UniqueNativeHandle owned, std::optional<std::uint64_t> size)
      : handle_(handle), owned_(std::move(owned)), size_(size) {}
  NativeHandle handle_ = kNoFile;
  UniqueNativeHandle owned_;  // handle_ when the stream closes it
  std::optional<std::uint64_t> size_;
  std::atomic<bool> abandoned_{false};
};

// Makes a file-size limit (SIGXFSZ) fail the write with EFBIG instead of ending the process.
// Windows has no such signal: there it does nothing.
void IgnoreFileSizeSignal();

}  // namespace veyla::platform
