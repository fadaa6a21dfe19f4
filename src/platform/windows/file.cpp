#include "platform/file.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>
#include <new>
#include <string>
#include <thread>
#include <utility>

#include "platform/windows/handle_io.h"
#include "platform/windows/system_error.h"
#include "platform/windows/unique_handle.h"

namespace veyla::platform {

namespace {

using windows::ErrorFromWindows;
using windows::LastError;
using windows::UniqueHandle;

Error ClosedFileError() {
  return Error{ErrorKind::Io, 0, "closed file"};
}

Error NotRegularFileError(bool folder) {
  // A folder keeps the system's own wording; every other kind gets the generic one.
  if (folder) return Error{ErrorKind::NotRegularFile, EISDIR, "open"};
  return Error{ErrorKind::NotRegularFile, 0, "open"};
}

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
  return text.size() >= prefix.size() &&
         ::CompareStringOrdinal(text.data(), static_cast<int>(prefix.size()), prefix.data(),
                                static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

// Whether the system takes `path` for a device rather than a file on a drive or a share: a
// device name (NUL, CON, COM1, ... in any folder, and with an extension on the versions of
// Windows that read "nul.txt" so), a named pipe, or any other path into the device
// namespace. The system's own path rules decide: the full path of such a name is in the
// "\\.\" namespace. "\\?\" paths are taken as they are, so only drive and UNC ones pass.
bool NamesADevice(const std::wstring& path) {
  const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return false;  // the open that follows reports why
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return false;
  full.resize(length);
  if (StartsWith(full, L"\\\\.\\")) return true;
  if (!StartsWith(full, L"\\\\?\\")) return false;
  const std::wstring_view rest = std::wstring_view(full).substr(4);
  const bool drive = rest.size() >= 3 && rest[1] == L':' && rest[2] == L'\\';
  return !drive && !StartsWith(rest, L"UNC\\");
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

Result<void> Flush(HANDLE file) {
  if (!::FlushFileBuffers(file)) return LastError("sync");
  return {};
}

// How long an append waits for another appender's lock before giving up.
constexpr auto kLockPatience = std::chrono::seconds(10);
constexpr auto kLockPollInterval = std::chrono::milliseconds(10);

// Windows locks are mandatory on the bytes they cover: a lock on the file's data would make
// readers fail while a block is appended. Appenders therefore lock one byte far beyond the
// end of any real file. Locks on that byte order the appenders among themselves and never
// touch a byte anyone reads or writes.
constexpr DWORD kLockOffsetLow = 0xFFFFFFFE;
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

OVERLAPPED LockRange() {
  OVERLAPPED range{};
  range.Offset = kLockOffsetLow;
  range.OffsetHigh = kLockOffsetHigh;
  return range;
}

// Holds the appenders' exclusive lock on a file for its lifetime. Another holder is waited
// for, polling, up to kLockPatience.
class AppendLock {
 public:
  explicit AppendLock(HANDLE file) : file_(file) {}
  AppendLock(const AppendLock&) = delete;
  AppendLock& operator=(const AppendLock&) = delete;
  ~AppendLock() {
    if (!held_) return;
    OVERLAPPED range = LockRange();
    ::UnlockFileEx(file_, 0, 1, 0, &range);
  }

  Result<void> Acquire() {
    const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
    for (;;) {
      OVERLAPPED range = LockRange();
      if (::LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                       &range)) {
        held_ = true;
        return {};
      }
      const DWORD code = ::GetLastError();
      if (code != ERROR_LOCK_VIOLATION) return ErrorFromWindows("lock", code);
      if (std::chrono::steady_clock::now() >= deadline) return ErrorFromWindows("lock", code);
      std::this_thread::sleep_for(kLockPollInterval);
    }
  }

 private:
  HANDLE file_;
  bool held_ = false;
};

// The runs as one piece of memory, so that the block goes to the file in one request. A
// single run is used where it lies.
class JoinedRuns {
 public:
  explicit JoinedRuns(std::span<const std::span<const std::uint8_t>> runs) {
    std::size_t total = 0;
    std::size_t nonEmpty = 0;
    for (const auto& run : runs) {
      total += run.size();
      if (!run.empty()) {
        ++nonEmpty;
        bytes_ = run;
      }
    }
    if (nonEmpty <= 1) return;
    joined_.reserve(total);
    for (const auto& run : runs) joined_.insert(joined_.end(), run.begin(), run.end());
    bytes_ = joined_;
  }
  std::span<const std::uint8_t> Bytes() const { return bytes_; }

 private:
  ByteString joined_;
  std::span<const std::uint8_t> bytes_;
};

Result<void> WriteAtEnd(HANDLE file, std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kMostPerCall = std::size_t{1} << 30;
  while (!bytes.empty()) {
    // Both offset halves all ones: the system writes at the end of the file as it is at the
    // moment of the write, whatever the file position.
    OVERLAPPED atEnd{};
    atEnd.Offset = 0xFFFFFFFF;
    atEnd.OffsetHigh = 0xFFFFFFFF;
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min(bytes.size(), kMostPerCall));
    if (!::WriteFile(file, bytes.data(), count, &written, &atEnd)) return LastError("write");
    if (written == 0) return ErrorFromErrno("write", EIO);
    bytes = bytes.subspan(written);
  }
  return {};
}

// Cuts the file back to `size` after a failed append; when the cut fails too, the error says
// so in its undoErrno. The cut is flushed so that a crash right after cannot bring the partial
// block back.
Error RollBack(HANDLE file, std::uint64_t size, Error cause) {
  // Nothing reached the file (or someone else shortened it): there is nothing to cut, and
  // setting the end would otherwise lengthen the file with zeros.
  auto now = SizeOf(file);
  if (now && now.value() <= size) return cause;
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  if (!::SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end)) {
    cause.undoErrno = LastError("").sysErrno;
    return cause;
  }
  (void)Flush(file);
  return cause;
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
  auto file = OpenRegular(path, GENERIC_READ, FILE_SHARE_READ);
  if (!file) return file.error();
  return File(file.value().Release());
}

Result<File> File::OpenForAppending(const std::filesystem::path& path) {
  auto file =
      OpenRegular(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  if (!file) return file.error();
  return File(file.value().Release());
}

Result<std::uint64_t> File::Size() const {
  if (!IsOpen()) return ClosedFileError();
  return SizeOf(AsHandle(handle_));
}

Result<void> File::SeekFromEnd(std::uint64_t distance) {
  if (!IsOpen()) return ClosedFileError();
  auto size = SizeOf(AsHandle(handle_));
  if (!size) return size.error();
  if (distance > size.value()) return ErrorFromErrno("seek", EINVAL);
  LARGE_INTEGER target{};
  target.QuadPart = static_cast<LONGLONG>(size.value() - distance);
  if (!::SetFilePointerEx(AsHandle(handle_), target, nullptr, FILE_BEGIN)) {
    return LastError("seek");
  }
  return {};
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

Result<void> File::AppendRuns(std::span<const std::span<const std::uint8_t>> runs) {
  if (!IsOpen()) return ClosedFileError();
  const HANDLE file = AsHandle(handle_);
  AppendLock lock(file);
  if (auto locked = lock.Acquire(); !locked) return locked.error();
  auto sizeBefore = SizeOf(file);
  if (!sizeBefore) return sizeBefore.error();
  try {
    const JoinedRuns block(runs);
    if (auto written = WriteAtEnd(file, block.Bytes()); !written) {
      return RollBack(file, sizeBefore.value(), written.error());
    }
  } catch (const std::bad_alloc&) {
    return ErrorFromErrno("write", ENOMEM);
  }
  if (auto flushed = Flush(file); !flushed) {
    return RollBack(file, sizeBefore.value(), flushed.error());
  }
  return {};
}

Result<void> File::Sync() {
  if (!IsOpen()) return ClosedFileError();
  return Flush(AsHandle(handle_));
}

void File::Close() {
  if (IsOpen()) ::CloseHandle(AsHandle(handle_));
  handle_ = kNoFile;
}

Result<ByteString> ReadWholeFile(const std::filesystem::path& path) {
  auto file = File::OpenForReading(path);
  if (!file) return file.error();
  return file.value().Read(std::numeric_limits<std::size_t>::max());
}

void IgnoreFileSizeSignal() {
  // Windows has no file-size signal: a write beyond a size limit fails with an error code,
  // which the append reports.
}

}  // namespace veyla::platform
