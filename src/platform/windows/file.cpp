#include "platform/file.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/signal_hold.h"
#include "platform/windows/device_name.h"
#include "platform/windows/handle_io.h"
#include "platform/windows/system_error.h"
#include "platform/windows/unique_handle.h"
#include "platform/windows/wide_text.h"

namespace veyla::platform {

namespace {

using windows::ErrorFromWindows;
using windows::LastError;
using windows::NamesADevice;
using windows::UniqueHandle;

Error ClosedFileError() {
  return Error{ErrorKind::Io, 0, "closed file"};
}

Error NotRegularFileError(bool folder) {
  // A folder keeps the system's own wording; every other kind gets the generic one.
  if (folder) return Error{ErrorKind::NotRegularFile, EISDIR, "open"};
  return Error{ErrorKind::NotRegularFile, 0, "open"};
}

// Opens an existing regular file. The name is looked at first so that a device or a folder
// is never opened at all (opening some devices has effects); the handle's own type decides
// at the end, because a link may lead elsewhere or the name may have been replaced in
// between.
Result<UniqueHandle> OpenRegular(const std::filesystem::path& path, DWORD access, DWORD share) {
  const std::wstring& name = path.native();
  if (name.empty()) return ErrorFromWindows("open", ERROR_FILE_NOT_FOUND);
  if (NamesADevice(name)) return NotRegularFileError(false);
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError("open");
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return NotRegularFileError(true);

  UniqueHandle file(::CreateFileW(name.c_str(), access, share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsOpen()) return LastError("open");
  if (::GetFileType(file.Get()) != FILE_TYPE_DISK) return NotRegularFileError(false);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file.Get(), &info)) return LastError("open");
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return NotRegularFileError(true);
  return file;
}

HANDLE AsHandle(NativeHandle handle) {
  return static_cast<HANDLE>(handle);
}

Result<std::uint64_t> SizeOf(HANDLE file) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file, &size)) return LastError("size");
  return static_cast<std::uint64_t>(size.QuadPart);
}

Result<std::uint64_t> PositionOf(HANDLE file) {
  LARGE_INTEGER position{};
  if (!::SetFilePointerEx(file, LARGE_INTEGER{}, &position, FILE_CURRENT)) return LastError("seek");
  return static_cast<std::uint64_t>(position.QuadPart);
}

Result<void> MoveTo(HANDLE file, std::uint64_t position) {
  LARGE_INTEGER target{};
  target.QuadPart = static_cast<LONGLONG>(position);
  if (!::SetFilePointerEx(file, target, nullptr, FILE_BEGIN)) return LastError("seek");
  return {};
}

Result<void> Flush(HANDLE file) {
  if (!::FlushFileBuffers(file)) return LastError("sync");
  return {};
}

// How often a lock held elsewhere is tried again while a limited patience runs.
constexpr auto kLockPollInterval = std::chrono::milliseconds(2);
// A large append is written in pieces of this size, so that a held request to end stops it
// soon.
constexpr std::size_t kAppendPiece = std::size_t{4} << 20;

// Windows locks are mandatory on the bytes they cover: a lock on the file's data would make
// readers fail while a block is appended. Lockers therefore lock one byte far beyond the end
// of any real file, which orders them among themselves and never touches a byte anyone reads
// or writes.
constexpr DWORD kLockOffsetLow = 0xFFFFFFFE;
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

OVERLAPPED LockRange() {
  OVERLAPPED range{};
  range.Offset = kLockOffsetLow;
  range.OffsetHigh = kLockOffsetHigh;
  return range;
}

bool LocksUnsupported(DWORD code) {
  return code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_FUNCTION;
}

// LockFileEx without waiting: true when taken (or the file system has no locks), false when
// another holds a conflicting lock.
Result<bool> TryLock(HANDLE file, DWORD flags) {
  OVERLAPPED range = LockRange();
  if (::LockFileEx(file, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) return true;
  const DWORD code = ::GetLastError();
  if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) return false;
  if (LocksUnsupported(code)) return true;
  return ErrorFromWindows("lock", code);
}

Result<void> WaitForLock(HANDLE file, DWORD flags, const LockWait& wait) {
  if (!wait.patience) {
    // A synchronous handle's LockFileEx returns once the lock is had.
    OVERLAPPED range = LockRange();
    if (!::LockFileEx(file, flags, 0, 1, 0, &range)) return LastError("lock");
    return {};
  }
  const auto deadline = std::chrono::steady_clock::now() + *wait.patience;
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kLockPollInterval);
    auto taken = TryLock(file, flags);
    if (!taken) return taken.error();
    if (taken.value()) return {};
  }
  return Error{ErrorKind::Busy, EWOULDBLOCK, "lock"};
}

// Writes `bytes` at the end of the file in pieces of at most kAppendPiece bytes. Stops before
// the next piece when a held request to end the process has come.
Result<void> WriteRunAtEnd(HANDLE file, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    if (SignalHold::StopRequested()) return Error{ErrorKind::Interrupted, EINTR, "write"};
    // Both offset halves all ones: the system writes at the end of the file as it is at the
    // moment of the write, whatever the file position.
    OVERLAPPED atEnd{};
    atEnd.Offset = 0xFFFFFFFF;
    atEnd.OffsetHigh = 0xFFFFFFFF;
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min(bytes.size(), kAppendPiece));
    if (!::WriteFile(file, bytes.data(), count, &written, &atEnd)) return LastError("write");
    if (written == 0) return Error{ErrorKind::Io, 0, "write"};
    bytes = bytes.subspan(written);
  }
  return {};
}

Result<void> SetEnd(HANDLE file, std::uint64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  if (!::SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end)) {
    return LastError("cut");
  }
  return {};
}

// Cuts the file back to `size` after a failed append; when the cut fails too, the error says
// so in its undoErrno and undoLeft. The cut is flushed so that a crash right after cannot bring
// the partial block back.
Error RollBack(HANDLE file, std::uint64_t size, Error cause) {
  // Nothing reached the file (or someone else shortened it): there is nothing to cut, and
  // setting the end would otherwise lengthen the file with zeros.
  auto now = SizeOf(file);
  if (now && now.value() <= size) return cause;
  if (auto cut = SetEnd(file, size); !cut) {
    cause.undoErrno = cut.error().sysErrno;
    const std::uint64_t left = SizeOf(file).value_or(now.value_or(size));
    cause.undoLeft = left > size ? left - size : 0;
    return cause;
  }
  (void)Flush(file);
  return cause;
}

// Notes are alternate data streams ("FILE:NAME"), reached through the open file's own path.
// A file system without them (FAT, exFAT, and Wine's view of a Unix folder, which would make
// a file of that name beside the carrier) is told apart by its volume's flags, and every
// call on it fails with ENOTSUP.
Result<std::wstring> NoteStreamName(HANDLE file, std::string_view name, const char* operation) {
  DWORD volumeFlags = 0;
  if (!::GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, &volumeFlags, nullptr,
                                       0)) {
    return LastError(operation);
  }
  if ((volumeFlags & FILE_NAMED_STREAMS) == 0) return ErrorFromErrno(operation, ENOTSUP);
  const DWORD needed = ::GetFinalPathNameByHandleW(file, nullptr, 0, FILE_NAME_NORMALIZED);
  if (needed == 0) return LastError(operation);
  std::wstring path(needed, L'\0');
  const DWORD length = ::GetFinalPathNameByHandleW(file, path.data(), needed, FILE_NAME_NORMALIZED);
  if (length == 0 || length >= needed) return LastError(operation);
  path.resize(length);
  path += L':';
  path += windows::Utf16FromUtf8(name);
  return path;
}

bool NoStream(DWORD code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

// What ReadWholeFile and ReadWholeStream share once the handle is open: a file on a disk is
// refused by its size before anything is read.
Result<ByteString> ReadOpened(HANDLE handle, std::size_t limit) {
  std::size_t expected = 0;
  if (::GetFileType(handle) == FILE_TYPE_DISK) {
    auto size = SizeOf(handle);
    if (!size) return size.error();
    if (size.value() > limit) return Error{ErrorKind::FileTooLarge, 0, "read"};
    expected = static_cast<std::size_t>(size.value());
  }
  return windows::ReadAtMost(handle, limit, expected);
}

// What is left of a file on a disk from its position on (standard input may have been read
// from already); none for anything else. A folder is refused.
Result<std::optional<std::uint64_t>> SizeIfOnDisk(HANDLE handle) {
  if (::GetFileType(handle) != FILE_TYPE_DISK) return std::optional<std::uint64_t>();
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return LastError("open");
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return NotRegularFileError(true);
  auto size = SizeOf(handle);
  if (!size) return size.error();
  const std::uint64_t at = PositionOf(handle).value_or(0);
  return std::optional<std::uint64_t>(size.value() > at ? size.value() - at : 0);
}

// How long a wait for a pipe's bytes sleeps between looks at it: short at first, so a writer
// that is merely slower than the reader costs little time, and at most this long, so a held
// request to end the process or an abandoned read is seen soon.
constexpr DWORD kLongestPipeNap = 50;

// Waits until the pipe has bytes to give: true then, false at its end (the writer closed it);
// Interrupted when a held signal arrives or the reader is abandoned first. The number of bytes
// that can be read without waiting goes to `available`.
Result<bool> AwaitPipeBytes(HANDLE pipe, const std::atomic<bool>& abandoned, DWORD& available) {
  DWORD nap = 1;
  for (;;) {
    if (SignalHold::StopRequested() || abandoned) {
      return Error{ErrorKind::Interrupted, EINTR, "read"};
    }
    available = 0;
    if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) {
      const DWORD code = ::GetLastError();
      if (code == ERROR_BROKEN_PIPE) return false;
      return ErrorFromWindows("read", code);
    }
    if (available > 0) return true;
    ::Sleep(nap);
    nap = std::min(nap * 2, kLongestPipeNap);
  }
}

// Opens a file, pipe or device to be read to its end: a folder is refused before it is
// opened. A device's attributes are not asked for: asking would open it, and a pipe then
// serves that open instead of ours.
Result<UniqueHandle> OpenStream(const std::filesystem::path& path) {
  const std::wstring& name = path.native();
  if (name.empty()) return ErrorFromWindows("open", ERROR_FILE_NOT_FOUND);
  if (!NamesADevice(name)) {
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return NotRegularFileError(true);
    }
  }
  UniqueHandle stream(::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!stream.IsOpen()) return LastError("open");
  return stream;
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
  auto file = OpenRegular(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  if (!file) return file.error();
  return File(file.value().Release());
}

Result<File::Listed> File::OpenListedForReading(const std::filesystem::path& path, LockMode mode,
                                                const LockWait& wait) {
  return OpenListedAt(kNoFile, path, mode, wait);
}

Result<File::Listed> File::OpenListedForReading(const Folder& folder,
                                                const std::filesystem::path& name, LockMode mode,
                                                const LockWait& wait) {
  return OpenListedAt(folder.Handle(), folder.path_ / name, mode, wait);
}

// Windows opens no name relative to an open folder: `path` is whole, and the folder's handle
// only keeps the folder in place meanwhile.
Result<File::Listed> File::OpenListedAt(NativeHandle /*folder*/, const std::filesystem::path& path,
                                        LockMode mode, const LockWait& wait) {
  const std::wstring& name = path.native();
  if (name.empty()) return ErrorFromWindows("open", ERROR_FILE_NOT_FOUND);
  if (NamesADevice(name)) return NotRegularFileError(false);
  UniqueHandle opened(::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!opened.IsOpen()) {
    const DWORD code = ::GetLastError();
    // A folder put in the file's place cannot be opened as a file: the system says access is
    // denied, and the folder is named as what it is.
    const DWORD attributes =
        code == ERROR_ACCESS_DENIED ? ::GetFileAttributesW(name.c_str()) : INVALID_FILE_ATTRIBUTES;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return NotRegularFileError(true);
    }
    return ErrorFromWindows("open", code);
  }
  if (::GetFileType(opened.Get()) != FILE_TYPE_DISK) return NotRegularFileError(false);
  File file(opened.Release());
  if (auto locked = file.Lock(mode, wait); !locked) return locked.error();
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(AsHandle(file.handle_), &info)) return LastError("open");
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return NotRegularFileError(true);
  const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  return Listed{std::move(file), size};
}

Result<File> File::OpenForAppending(const std::filesystem::path& path) {
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  auto file = OpenRegular(path, GENERIC_READ | GENERIC_WRITE, share);
  // Appending needs write access only.
  if (!file && file.error().sysErrno == EACCES)
    file = OpenRegular(path, GENERIC_WRITE | FILE_READ_ATTRIBUTES, share);
  if (!file) return file.error();
  return File(file.value().Release());
}

Result<std::uint64_t> File::Size() const {
  if (!IsOpen()) return ClosedFileError();
  return SizeOf(AsHandle(handle_));
}

Result<void> File::Lock(LockMode mode, const LockWait& wait) {
  if (!IsOpen()) return ClosedFileError();
  const HANDLE file = AsHandle(handle_);
  const DWORD flags = mode == LockMode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
  // Windows locks do not nest or change mode: a lock this File holds is let go first, as
  // flock does when it converts one.
  Unlock();
  auto taken = TryLock(file, flags);
  if (!taken) return taken.error();
  if (taken.value()) return {};
  if (wait.onWait) wait.onWait();
  return WaitForLock(file, flags, wait);
}

void File::Unlock() {
  if (!IsOpen()) return;
  OVERLAPPED range = LockRange();
  ::UnlockFileEx(AsHandle(handle_), 0, 1, 0, &range);
}

Result<void> File::SeekFromEnd(std::uint64_t distance) {
  if (!IsOpen()) return ClosedFileError();
  auto size = SizeOf(AsHandle(handle_));
  if (!size) return size.error();
  if (distance > size.value()) return ErrorFromErrno("seek", EINVAL);
  return MoveTo(AsHandle(handle_), size.value() - distance);
}

Result<ByteString> File::Read(std::size_t count) {
  if (!IsOpen()) return ClosedFileError();
  auto size = SizeOf(AsHandle(handle_));
  if (!size) return size.error();
  auto position = PositionOf(AsHandle(handle_));
  if (!position) return position.error();
  const std::uint64_t remaining =
      size.value() > position.value() ? size.value() - position.value() : 0;
  const auto expected = static_cast<std::size_t>(
      std::min<std::uint64_t>(remaining, std::numeric_limits<std::size_t>::max()));
  return windows::ReadUpTo(AsHandle(handle_), count, expected);
}

Result<std::size_t> File::ReadInto(std::span<std::uint8_t> buffer) {
  if (!IsOpen()) return ClosedFileError();
  return windows::ReadFully(AsHandle(handle_), buffer);
}

Result<std::size_t> File::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) {
  if (!IsOpen()) return ClosedFileError();
  const HANDLE file = AsHandle(handle_);
  // A read at an offset moves a synchronous handle's position: it is put back afterwards.
  auto position = PositionOf(file);
  if (!position) return position.error();
  std::size_t filled = 0;
  Result<void> outcome;
  while (filled < buffer.size()) {
    const std::uint64_t at = offset + filled;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    const auto count =
        static_cast<DWORD>(std::min<std::size_t>(buffer.size() - filled, kAppendPiece));
    if (!::ReadFile(file, buffer.data() + filled, count, &got, &where)) {
      const DWORD code = ::GetLastError();
      if (code != ERROR_HANDLE_EOF) outcome = ErrorFromWindows("read", code);
      break;
    }
    if (got == 0) break;
    filled += got;
  }
  if (auto back = MoveTo(file, position.value()); !back && outcome) outcome = back;
  if (!outcome) return outcome.error();
  return filled;
}

Result<void> File::AppendRuns(std::span<const std::span<const std::uint8_t>> runs) {
  if (!IsOpen()) return ClosedFileError();
  const HANDLE file = AsHandle(handle_);
  auto sizeBefore = SizeOf(file);
  if (!sizeBefore) return sizeBefore.error();
  for (const auto& run : runs) {
    if (auto written = WriteRunAtEnd(file, run); !written) {
      return RollBack(file, sizeBefore.value(), written.error());
    }
  }
  if (auto flushed = Flush(file); !flushed) {
    return RollBack(file, sizeBefore.value(), flushed.error());
  }
  return {};
}

Result<void> File::WriteAtEnd(std::span<const std::span<const std::uint8_t>> runs) {
  if (!IsOpen()) return ClosedFileError();
  for (const auto& run : runs) {
    if (auto written = WriteRunAtEnd(AsHandle(handle_), run); !written) return written;
  }
  return {};
}

Error File::CutBack(std::uint64_t size, Error cause) {
  if (!IsOpen()) return cause;
  return RollBack(AsHandle(handle_), size, std::move(cause));
}

Result<void> File::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (!IsOpen()) return ClosedFileError();
  const HANDLE file = AsHandle(handle_);
  // A write at an offset moves a synchronous handle's position: it is put back afterwards.
  auto position = PositionOf(file);
  if (!position) return position.error();
  Result<void> outcome;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::uint64_t at = offset + done;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, kAppendPiece));
    if (!::WriteFile(file, bytes.data() + done, count, &written, &where)) {
      outcome = LastError("write");
      break;
    }
    if (written == 0) {
      outcome = Error{ErrorKind::Io, 0, "write"};
      break;
    }
    done += written;
  }
  if (auto back = MoveTo(file, position.value()); !back && outcome) outcome = back;
  return outcome;
}

Result<void> File::CutTo(std::uint64_t size) {
  if (!IsOpen()) return ClosedFileError();
  const HANDLE file = AsHandle(handle_);
  auto now = SizeOf(file);
  if (!now) return now.error();
  if (size > now.value()) return ErrorFromErrno("cut", EINVAL);
  if (auto cut = SetEnd(file, size); !cut) return cut;
  return Flush(file);
}

Result<void> File::Sync() {
  if (!IsOpen()) return ClosedFileError();
  return Flush(AsHandle(handle_));
}

Result<std::optional<ByteString>> File::ReadNote(std::string_view name) const {
  if (!IsOpen()) return ClosedFileError();
  auto stream = NoteStreamName(AsHandle(handle_), name, "read note");
  if (!stream) return stream.error();
  UniqueHandle note(::CreateFileW(stream.value().c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!note.IsOpen()) {
    const DWORD code = ::GetLastError();
    if (NoStream(code)) return std::optional<ByteString>();
    return ErrorFromWindows("read note", code);
  }
  auto bytes = ReadOpened(note.Get(), std::numeric_limits<std::size_t>::max());
  if (!bytes) return Error{bytes.error().kind, bytes.error().sysErrno, "read note"};
  return std::optional<ByteString>(std::move(bytes).value());
}

Result<void> File::CreateNote(std::string_view name, std::span<const std::uint8_t> bytes) {
  if (!IsOpen()) return ClosedFileError();
  auto stream = NoteStreamName(AsHandle(handle_), name, "write note");
  if (!stream) return stream.error();
  UniqueHandle note(::CreateFileW(stream.value().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!note.IsOpen()) return LastError("write note");
  auto written = windows::WriteAll(note.Get(), bytes, "write note");
  if (written) written = Flush(note.Get());
  if (!written) {
    note = UniqueHandle();
    ::DeleteFileW(stream.value().c_str());
    return Error{written.error().kind, written.error().sysErrno, "write note"};
  }
  return {};
}

Result<void> File::RemoveNote(std::string_view name) {
  if (!IsOpen()) return ClosedFileError();
  auto stream = NoteStreamName(AsHandle(handle_), name, "remove note");
  if (!stream) return stream.error();
  if (!::DeleteFileW(stream.value().c_str())) {
    const DWORD code = ::GetLastError();
    if (!NoStream(code)) return ErrorFromWindows("remove note", code);
  }
  return {};
}

void File::Close() {
  if (IsOpen()) ::CloseHandle(AsHandle(handle_));
  handle_ = kNoFile;
}

Result<ByteString> ReadWholeFile(const std::filesystem::path& path, std::size_t limit) {
  // Others may read the file meanwhile, not change it.
  auto file = OpenRegular(path, GENERIC_READ, FILE_SHARE_READ);
  if (!file) return file.error();
  return ReadOpened(file.value().Get(), limit);
}

Result<ByteString> ReadWholeStream(const std::filesystem::path& path, std::size_t limit) {
  auto stream = OpenStream(path);
  if (!stream) return stream.error();
  return ReadOpened(stream.value().Get(), limit);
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
  if (owned_) ::CloseHandle(AsHandle(handle_));
  handle_ = kNoFile;
  owned_ = false;
}

Result<InputStream> InputStream::Open(const std::filesystem::path& path) {
  auto opened = OpenStream(path);
  if (!opened) return opened.error();
  auto size = SizeIfOnDisk(opened.value().Get());
  if (!size) return size.error();
  return InputStream(opened.value().Release(), true, size.value());
}

InputStream InputStream::StandardInput() {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return InputStream();
  auto size = SizeIfOnDisk(input);
  return InputStream(input, false, size ? size.value() : std::nullopt);
}

// A pipe is waited on in looks at it, so that a held signal or Abandon ends the wait; a file
// on a disk, a console or another device is read directly.
Result<std::size_t> InputStream::Read(std::span<std::uint8_t> buffer) {
  if (handle_ == kNoFile) return ClosedFileError();
  const HANDLE handle = AsHandle(handle_);
  if (size_ || ::GetFileType(handle) != FILE_TYPE_PIPE) return windows::ReadFully(handle, buffer);
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    DWORD available = 0;
    auto ready = AwaitPipeBytes(handle, abandoned_, available);
    if (!ready) return ready.error();
    if (!ready.value()) break;
    const auto count = static_cast<DWORD>(std::min<std::size_t>(buffer.size() - filled, available));
    DWORD got = 0;
    if (!::ReadFile(handle, buffer.data() + filled, count, &got, nullptr)) {
      const DWORD code = ::GetLastError();
      if (code == ERROR_BROKEN_PIPE) break;
      return ErrorFromWindows("read", code);
    }
    filled += got;
  }
  return filled;
}

void IgnoreFileSizeSignal() {
  // Windows has no file-size signal: a write beyond a size limit fails with an error code,
  // which the append reports.
}

}  // namespace veyla::platform
