#include "platform/file_calls.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "platform/folder.h"
#include "platform/read_loops.h"
#include "platform/windows/system_error.h"
#include "platform/windows/wide_text.h"

namespace veyla::platform {

namespace {

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
  return text.size() >= prefix.size() &&
         ::CompareStringOrdinal(text.data(), static_cast<int>(prefix.size()), prefix.data(),
                                static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

// Whether a path names a device rather than a file or folder on a drive or a share, told by
// the system's path rules alone: such a name is never opened just to ask what it is (opening
// some devices has effects, and a named pipe serves that open instead of the real one). A
// device name (NUL, CON, COM1, ... in any folder, and with an extension on the versions of
// Windows that read "nul.txt" so) has its full path in the "\\.\" namespace; "\\?\" paths
// are taken as they are, so only drive and UNC ones pass.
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

// `path`, a file or a folder (which needs FILE_FLAG_BACKUP_SEMANTICS to be opened at all),
// opened with `access` and with what the system knows of it put in `info`. Others may still
// change, rename and remove it while it is open. A failure names `operation`.
Result<UniqueNativeHandle> OpenWithInformation(const std::filesystem::path& path, DWORD access,
                                               BY_HANDLE_FILE_INFORMATION& info,
                                               const char* operation) {
  UniqueNativeHandle opened(
      ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!opened.IsOpen() || !::GetFileInformationByHandle(opened.Get(), &info)) {
    return windows::LastError(operation);
  }
  return opened;
}

}  // namespace

void CloseNative(NativeHandle handle) noexcept {
  if (handle != kNoFile) ::CloseHandle(handle);
}

NativeHandle NoFileIfInvalid(NativeHandle handle) noexcept {
  return handle == INVALID_HANDLE_VALUE ? kNoFile : handle;
}

void IgnoreFileSizeSignal() {
  // Windows has no file-size signal: a write beyond a size limit fails with an error code,
  // which the append reports.
}

Result<Folder> Folder::Open(const std::filesystem::path& path) {
  const char* operation = "open folder";
  if (path.empty()) return windows::ErrorFromWindows(operation, ERROR_PATH_NOT_FOUND);
  if (NamesADevice(path.native())) return windows::ErrorFromWindows(operation, ERROR_DIRECTORY);
  // The handle only keeps the folder itself from going away.
  BY_HANDLE_FILE_INFORMATION info{};
  auto folder =
      OpenWithInformation(path, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, info, operation);
  if (!folder) return folder.error();
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return windows::ErrorFromWindows(operation, ERROR_DIRECTORY);
  }
  return Folder(std::move(folder).value(), path);
}

// The volume's serial number and the file's index on it, the file opened for its attributes
// only; a device name is never opened just to be looked at.
Result<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  if (path.empty()) return windows::ErrorFromWindows("stat", ERROR_FILE_NOT_FOUND);
  if (NamesADevice(path.native())) return Error{ErrorKind::NotRegularFile, 0, "stat"};
  BY_HANDLE_FILE_INFORMATION info{};
  auto file = OpenWithInformation(path, FILE_READ_ATTRIBUTES, info, "stat");
  if (!file) return file.error();
  return FileIdentity{info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

namespace calls {

namespace {

using windows::ErrorFromWindows;
using windows::LastError;

// The most one ReadFile or WriteFile call is asked to move.
constexpr std::size_t kMostPerCall = std::size_t{1} << 30;

DWORD CallSize(std::size_t left) {
  return static_cast<DWORD>(std::min(left, kMostPerCall));
}

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return where;
}

// Both offset halves all ones: the system writes at the end of the file as it is at the
// moment of the write, whatever the file position.
constexpr std::uint64_t kAtEnd = 0xFFFFFFFFFFFFFFFFu;

// Windows locks are mandatory on the bytes they cover: a lock on the file's data would make
// readers fail while a block is appended. Lockers therefore lock one byte far beyond the end
// of any real file, which orders them among themselves and never touches a byte anyone reads
// or writes.
constexpr std::uint64_t kLockOffset = 0x7FFFFFFFFFFFFFFEu;

DWORD LockFlags(LockMode mode) {
  return mode == LockMode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
}

bool NoStream(DWORD code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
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

Result<std::uint64_t> Position(NativeHandle handle) {
  LARGE_INTEGER position{};
  if (!::SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT)) {
    return LastError("seek");
  }
  return static_cast<std::uint64_t>(position.QuadPart);
}

// Runs `call`, one read or write at an offset, and puts back the position it moves (it does
// on a synchronous handle).
template <typename Call>
Result<std::size_t> KeepingPosition(NativeHandle handle, Call call) {
  auto position = Position(handle);
  if (!position) return position.error();
  auto outcome = call();
  if (auto back = MoveTo(handle, position.value()); !back && outcome) return back.error();
  return outcome;
}

// One WriteFile at `offset` (kAtEnd: the end); it moves the position of a synchronous handle.
Result<std::size_t> WriteOnceAt(NativeHandle handle, std::uint64_t offset,
                                std::span<const std::uint8_t> bytes) {
  OVERLAPPED where = At(offset);
  DWORD written = 0;
  if (!::WriteFile(handle, bytes.data(), CallSize(bytes.size()), &written, &where)) {
    return LastError("write");
  }
  return std::size_t{written};
}

// Opens the existing `name` with `access` (and `flags`), letting others read and write it
// meanwhile.
Result<UniqueNativeHandle> OpenExisting(const std::wstring& name, DWORD access, DWORD flags = 0) {
  UniqueNativeHandle opened(::CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | flags,
                                          nullptr));
  if (!opened.IsOpen()) return LastError("open");
  return opened;
}

// Whether `name` is a folder; false when its attributes cannot be had.
bool NamesAFolder(const std::wstring& name) {
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Whether two open handles are the same file.
bool SameFile(HANDLE one, HANDLE other) {
  BY_HANDLE_FILE_INFORMATION a{}, b{};
  return ::GetFileInformationByHandle(one, &a) && ::GetFileInformationByHandle(other, &b) &&
         a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// `name`, opened without following it when it is a reparse point. A link (a reparse point that
// names another file: a symbolic link, a junction) is refused. Any other reparse point (a cloud
// file, a deduplicated one) is a file that its file system filter serves: it is opened again so
// that the filter serves it, and must still be the same file.
Result<UniqueNativeHandle> OpenUnlessLink(const std::wstring& name) {
  auto opened = OpenExisting(name, GENERIC_READ, FILE_FLAG_OPEN_REPARSE_POINT);
  if (!opened) return opened;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!::GetFileInformationByHandleEx(opened.value().Get(), FileAttributeTagInfo, &tag,
                                      sizeof tag)) {
    return LastError("open");
  }
  if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return opened;
  if (IsReparseTagNameSurrogate(tag.ReparseTag)) return NotRegularFileError(false);
  auto served = OpenExisting(name, GENERIC_READ);
  if (served && !SameFile(opened.value().Get(), served.value().Get())) {
    return NotRegularFileError(false);
  }
  return served;
}

}  // namespace

// The name is looked at first so that a device or a folder is never opened at all (opening
// some devices has effects); the handle's own type decides at the end, because a link may
// lead elsewhere or the name may have been replaced in between.
Result<UniqueNativeHandle> OpenRegular(const std::filesystem::path& path, Opening opening) {
  const std::wstring& name = path.native();
  if (name.empty()) return ErrorFromWindows("open", ERROR_FILE_NOT_FOUND);
  if (NamesADevice(name)) return NotRegularFileError(false);
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError("open");
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return NotRegularFileError(true);

  DWORD access = GENERIC_READ;
  if (opening == Opening::Append) access = GENERIC_READ | GENERIC_WRITE;
  if (opening == Opening::AppendWriteOnly) access = GENERIC_WRITE | FILE_READ_ATTRIBUTES;
  auto file = OpenExisting(name, access);
  if (!file) return file.error();
  if (::GetFileType(file.value().Get()) != FILE_TYPE_DISK) return NotRegularFileError(false);
  if (auto size = RegularSize(file.value().Get()); !size) return size.error();
  return file;
}

// Windows opens no name relative to an open folder: `path` is whole, and the folder's handle
// only keeps the folder in place meanwhile.
Result<UniqueNativeHandle> OpenListed(NativeHandle /*folder*/, const std::filesystem::path& path,
                                      bool followLink) {
  const std::wstring& name = path.native();
  if (name.empty()) return ErrorFromWindows("open", ERROR_FILE_NOT_FOUND);
  if (NamesADevice(name)) return NotRegularFileError(false);
  auto opened = followLink ? OpenExisting(name, GENERIC_READ) : OpenUnlessLink(name);
  // A folder put in the file's place cannot be opened as a file: the system says access is
  // denied, and the folder is named as what it is.
  if (!opened && opened.error().sysErrno == EACCES && NamesAFolder(name)) {
    return NotRegularFileError(true);
  }
  if (opened && ::GetFileType(opened.value().Get()) != FILE_TYPE_DISK) {
    return NotRegularFileError(false);
  }
  return opened;
}

// A folder is refused before it is opened. A device's attributes are not asked for: asking
// would open it, and a pipe then serves that open instead of ours.
Result<UniqueNativeHandle> OpenStream(const std::filesystem::path& path) {
  const std::wstring& name = path.native();
  if (name.empty()) return ErrorFromWindows("open", ERROR_FILE_NOT_FOUND);
  if (!NamesADevice(name) && NamesAFolder(name)) return NotRegularFileError(true);
  return OpenExisting(name, GENERIC_READ);
}

NativeHandle StandardInput() {
  return NoFileIfInvalid(::GetStdHandle(STD_INPUT_HANDLE));
}

Result<std::uint64_t> Size(NativeHandle handle) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(handle, &size)) return LastError("size");
  return static_cast<std::uint64_t>(size.QuadPart);
}

Result<std::uint64_t> RegularSize(NativeHandle handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return LastError("open");
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return NotRegularFileError(true);
  return (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
}

Result<std::optional<std::uint64_t>> LeftIfRegular(NativeHandle handle) {
  if (::GetFileType(handle) != FILE_TYPE_DISK) return std::optional<std::uint64_t>();
  if (auto regular = RegularSize(handle); !regular) return regular.error();
  // The size of the stream opened, which for a note is not the file's.
  auto size = Size(handle);
  if (!size) return size.error();
  const std::uint64_t at = Position(handle).value_or(0);
  return std::optional<std::uint64_t>(size.value() > at ? size.value() - at : 0);
}

Result<void> MoveTo(NativeHandle handle, std::uint64_t position) {
  LARGE_INTEGER target{};
  target.QuadPart = static_cast<LONGLONG>(position);
  if (!::SetFilePointerEx(handle, target, nullptr, FILE_BEGIN)) return LastError("seek");
  return {};
}

Result<std::size_t> ReadSome(NativeHandle handle, std::span<std::uint8_t> buffer) {
  DWORD got = 0;
  if (!::ReadFile(handle, buffer.data(), CallSize(buffer.size()), &got, nullptr)) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return std::size_t{0};
    return ErrorFromWindows("read", code);
  }
  return std::size_t{got};
}

Result<std::size_t> ReadSomeAt(NativeHandle handle, std::uint64_t offset,
                               std::span<std::uint8_t> buffer) {
  return KeepingPosition(handle, [&]() -> Result<std::size_t> {
    OVERLAPPED where = At(offset);
    DWORD got = 0;
    if (::ReadFile(handle, buffer.data(), CallSize(buffer.size()), &got, &where)) {
      return std::size_t{got};
    }
    const DWORD code = ::GetLastError();
    if (code == ERROR_HANDLE_EOF) return std::size_t{0};
    return ErrorFromWindows("read", code);
  });
}

Result<std::size_t> WriteSome(NativeHandle handle, std::span<const std::uint8_t> bytes) {
  DWORD written = 0;
  if (!::WriteFile(handle, bytes.data(), CallSize(bytes.size()), &written, nullptr)) {
    return LastError("write");
  }
  return std::size_t{written};
}

Result<std::size_t> WriteSomeAtEnd(NativeHandle handle, std::span<const std::uint8_t> bytes) {
  return WriteOnceAt(handle, kAtEnd, bytes);
}

Result<std::size_t> WriteSomeAt(NativeHandle handle, std::uint64_t offset,
                                std::span<const std::uint8_t> bytes) {
  return KeepingPosition(handle, [&] { return WriteOnceAt(handle, offset, bytes); });
}

Result<void> SetEnd(NativeHandle handle, std::uint64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  if (!::SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end)) {
    return LastError("cut");
  }
  return {};
}

Result<void> Sync(NativeHandle handle) {
  if (!::FlushFileBuffers(handle)) return LastError("sync");
  return {};
}

Result<bool> TryLock(NativeHandle handle, LockMode mode) {
  OVERLAPPED range = At(kLockOffset);
  if (::LockFileEx(handle, LockFlags(mode) | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) {
    return true;
  }
  const DWORD code = ::GetLastError();
  if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) return false;
  if (code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_FUNCTION) return true;  // no locks
  return ErrorFromWindows("lock", code);
}

// A synchronous handle's LockFileEx returns once the lock is had.
Result<void> LockWaiting(NativeHandle handle, LockMode mode) {
  OVERLAPPED range = At(kLockOffset);
  if (!::LockFileEx(handle, LockFlags(mode), 0, 1, 0, &range)) return LastError("lock");
  return {};
}

void Unlock(NativeHandle handle) {
  OVERLAPPED range = At(kLockOffset);
  ::UnlockFileEx(handle, 0, 1, 0, &range);
}

Result<std::optional<ByteString>> ReadNote(NativeHandle handle, std::string_view name) {
  auto stream = NoteStreamName(handle, name, "read note");
  if (!stream) return stream.error();
  UniqueNativeHandle note(::CreateFileW(stream.value().c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!note.IsOpen()) {
    const DWORD code = ::GetLastError();
    if (NoStream(code)) return std::optional<ByteString>();
    return ErrorFromWindows("read note", code);
  }
  auto bytes = ReadToEndAtMost(note.Get(), std::numeric_limits<std::size_t>::max());
  if (!bytes) return Error{bytes.error().kind, bytes.error().sysErrno, "read note"};
  return std::optional<ByteString>(std::move(bytes).value());
}

Result<void> CreateNote(NativeHandle handle, std::string_view name,
                        std::span<const std::uint8_t> bytes) {
  auto stream = NoteStreamName(handle, name, "write note");
  if (!stream) return stream.error();
  UniqueNativeHandle note(::CreateFileW(stream.value().c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!note.IsOpen()) return LastError("write note");
  auto written = WriteAll(note.Get(), bytes, "write note");
  if (written) written = Sync(note.Get());
  if (!written) {
    note.Reset();
    ::DeleteFileW(stream.value().c_str());
    return Error{written.error().kind, written.error().sysErrno, "write note"};
  }
  return {};
}

Result<void> ReplaceNote(NativeHandle handle, std::string_view name,
                         std::span<const std::uint8_t> bytes) {
  auto stream = NoteStreamName(handle, name, "write note");
  if (!stream) return stream.error();
  UniqueNativeHandle note(::CreateFileW(stream.value().c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                        nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                        nullptr));
  if (!note.IsOpen()) return LastError("write note");
  return WriteAll(note.Get(), bytes, "write note");
}

Result<void> RemoveNote(NativeHandle handle, std::string_view name) {
  auto stream = NoteStreamName(handle, name, "remove note");
  if (!stream) return stream.error();
  if (!::DeleteFileW(stream.value().c_str())) {
    const DWORD code = ::GetLastError();
    if (!NoStream(code)) return ErrorFromWindows("remove note", code);
  }
  return {};
}

// Only a named pipe (which an anonymous one is too) can be looked at without a read; anything
// else (a file, a console, another device, and under Wine the Linux pipe it was started with,
// which it calls a pipe but cannot look into) is read directly. A pipe whose writer is gone is
// ready: the read meets its end.
Result<std::optional<std::size_t>> WaitReadable(NativeHandle handle,
                                                std::chrono::milliseconds most) {
  constexpr auto kAny = std::numeric_limits<std::size_t>::max();
  if (::GetFileType(handle) != FILE_TYPE_PIPE) return std::optional<std::size_t>(kAny);
  DWORD available = 0;
  if (!::PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) {
    const DWORD code = ::GetLastError();
    const bool namedPipe = ::GetNamedPipeInfo(handle, nullptr, nullptr, nullptr, nullptr);
    if (code == ERROR_BROKEN_PIPE || !namedPipe) return std::optional<std::size_t>(kAny);
    return ErrorFromWindows("read", code);
  }
  if (available > 0) return std::optional<std::size_t>(available);
  ::Sleep(static_cast<DWORD>(most.count()));
  return std::optional<std::size_t>();
}

void AdviseLargeBuffer(std::span<std::uint8_t> /*buffer*/) {}

void StartWriteback(NativeHandle /*handle*/, std::uint64_t /*offset*/, std::uint64_t /*count*/) {}

void WidenPipe(NativeHandle /*handle*/) {}

}  // namespace calls

}  // namespace veyla::platform
