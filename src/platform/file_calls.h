#pragma once
// The system calls the platform's file policy stands on, one small set that each system side
// (platform/posix, platform/windows) implements; everything above them (appends that are all
// or nothing, lock patience, read loops and their limits, waits that heed held signals) is
// written once, in this folder. Only the platform layer includes this header.
//
// Each call is one request to the system: it repeats an interrupted call and reports what
// the system did, but never loops to finish a request. Failures name the operation the
// caller will see ("open", "read", "write", "cut", "sync", "lock", ...).

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "common/byte_string.h"
#include "common/error.h"
#include "platform/file.h"
#include "platform/native_handle.h"

namespace veyla::platform::calls {

// What a regular file is opened for; others may read and write it meanwhile. Append opens for
// reading and writing and AppendWriteOnly for writing alone, both with every write going to
// the end.
enum class Opening { Read, Append, AppendWriteOnly };

// The refusal of what is not a regular file: a folder keeps the system's own wording (EISDIR),
// every other kind gets the generic one.
inline Error NotRegularFileError(bool folder) {
  return Error{ErrorKind::NotRegularFile, folder ? EISDIR : 0, "open"};
}

// An existing regular file; anything else (a folder, device, FIFO, pipe) is refused with
// ErrorKind::NotRegularFile before it is opened, and again by the open file's own type.
Result<UniqueNativeHandle> OpenRegular(const std::filesystem::path& path, Opening opening);
// The entry `path` of the open `folder` (kNoFile: the working folder), opened for reading
// without a look at the name first; only a refusal the open itself can give is made here.
// Unless `followLink`, a last name that is a link is refused (NotRegularFileError) unopened.
Result<UniqueNativeHandle> OpenListed(NativeHandle folder, const std::filesystem::path& path,
                                      bool followLink);
// A file, pipe, FIFO, terminal or device, to be read to its end; a folder is refused.
Result<UniqueNativeHandle> OpenStream(const std::filesystem::path& path);

// The standard input's handle; kNoFile when the process has none.
NativeHandle StandardInput();

Result<std::uint64_t> Size(NativeHandle handle);
// The size of the open file, refusing (ErrorKind::NotRegularFile) anything but a regular file.
Result<std::uint64_t> RegularSize(NativeHandle handle);
// What a regular file still holds from its position on; none for a pipe, terminal or device.
// A folder is refused.
Result<std::optional<std::uint64_t>> LeftIfRegular(NativeHandle handle);
Result<void> MoveTo(NativeHandle handle, std::uint64_t position);

// One read at the position, which it advances; 0 at the end (for a pipe: its writer closed it).
Result<std::size_t> ReadSome(NativeHandle handle, std::span<std::uint8_t> buffer);
// One read at `offset`; the position is neither used nor moved.
Result<std::size_t> ReadSomeAt(NativeHandle handle, std::uint64_t offset,
                               std::span<std::uint8_t> buffer);
// One write at the position; the count written.
Result<std::size_t> WriteSome(NativeHandle handle, std::span<const std::uint8_t> bytes);
// One write at the end of the file as it is at that moment; the count written.
Result<std::size_t> WriteSomeAtEnd(NativeHandle handle, std::span<const std::uint8_t> bytes);
// One write at `offset`, whatever mode the file was opened in; the position is neither used
// nor moved. A file the system lets only be appended to fails (EPERM).
Result<std::size_t> WriteSomeAt(NativeHandle handle, std::uint64_t offset,
                                std::span<const std::uint8_t> bytes);
// Makes `size` the file's end, shortening or lengthening it ("cut").
Result<void> SetEnd(NativeHandle handle, std::uint64_t size);
Result<void> Sync(NativeHandle handle);
// Starts writing the file's bytes at [offset, offset + count) to the storage device and
// returns without waiting. Advice: nothing where the system has no such call.
void StartWriteback(NativeHandle handle, std::uint64_t offset, std::uint64_t count);

// The whole-file advisory lock without waiting: true when taken (or the file system keeps no
// locks), false when another holds a conflicting one.
Result<bool> TryLock(NativeHandle handle, LockMode mode);
// The lock, waiting as long as another program holds it.
Result<void> LockWaiting(NativeHandle handle, LockMode mode);
void Unlock(NativeHandle handle);

// The notes File keeps with a file, as File's methods of the same names describe them.
Result<std::optional<ByteString>> ReadNote(NativeHandle handle, std::string_view name);
Result<void> CreateNote(NativeHandle handle, std::string_view name,
                        std::span<const std::uint8_t> bytes);
Result<void> ReplaceNote(NativeHandle handle, std::string_view name,
                         std::span<const std::uint8_t> bytes);
Result<void> RemoveNote(NativeHandle handle, std::string_view name);

// Waits at most `most` until a read of the stream has bytes (or its end) to give. Then how
// many bytes one read may ask for without waiting (SIZE_MAX: any count); none when the time
// ran out first. A handle the system cannot wait on is ready at once.
Result<std::optional<std::size_t>> WaitReadable(NativeHandle handle,
                                                std::chrono::milliseconds most);

// Advice for a large buffer about to be filled (whole pages backed by huge pages where the
// system has them); nothing where it has none.
void AdviseLargeBuffer(std::span<std::uint8_t> buffer);
// The size of a huge page, to which a buffer that wants them is best aligned.
inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;
// Advice for a pipe read in large pieces: as much room in it as the system lets an ordinary
// user have, so that its writer and reader wake each other less often. Nothing for anything
// else, or where the system has no such call.
void WidenPipe(NativeHandle handle);

}  // namespace veyla::platform::calls
