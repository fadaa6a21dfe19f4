/*
 * Reads and writes entire files through raw POSIX descriptors held in UniqueNativeHandle. Open
 * adds O_CLOEXEC so a program started with exec does not keep the descriptor. Every failure,
 * including close, becomes a std::system_error carrying errno and the path. Reads and writes loop
 * over partial transfers and retry on EINTR.
 */
#include "support/whole_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <span>
#include <string>
#include <system_error>

#include "platform/native_handle.h"

namespace veyla::testing {
namespace {

using platform::UniqueNativeHandle;

[[noreturn]] void Fail(const char* operation, const std::filesystem::path& path) {
  throw std::system_error(errno, std::generic_category(),
                          std::string(operation) + " " + path.string());
}

UniqueNativeHandle Open(const std::filesystem::path& path, int flags) {
  UniqueNativeHandle file(::open(path.c_str(), flags | O_CLOEXEC, 0644));
  if (!file.IsOpen()) Fail("open", path);
  return file;
}

// A failed close after a write can mean the data never arrived, so it counts as a failure.
void Close(UniqueNativeHandle& file, const std::filesystem::path& path) {
  // Release takes the descriptor out of the handle first, so it is not closed a second time
  // whatever close returns.
  if (::close(file.Release()) != 0) Fail("close", path);
}

}  // namespace

ByteString Bytes(std::string_view text) {
  return ByteString(text.begin(), text.end());
}

ByteString ReadFileBytes(const std::filesystem::path& path) {
  UniqueNativeHandle file = Open(path, O_RDONLY);
  ByteString bytes;
  std::array<std::uint8_t, 65536> chunk{};
  for (;;) {
    const ssize_t n = ::read(file.Get(), chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("read", path);
    if (n == 0) break;
    // Only the n bytes this read returned are appended; the rest of the chunk may hold stale data.
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
  }
  Close(file, path);
  return bytes;
}

void WriteFileBytes(const std::filesystem::path& path, const ByteString& bytes) {
  UniqueNativeHandle file = Open(path, O_WRONLY | O_CREAT | O_TRUNC);
  std::span<const std::uint8_t> rest(bytes);
  while (!rest.empty()) {
    const ssize_t n = ::write(file.Get(), rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;  // no progress: the write would never finish
      Fail("write", path);
    }
    // A short write advances only past what went through: if 100 of 300 bytes are written, the
    // next write starts at byte 100 with 200 left.
    rest = rest.subspan(static_cast<std::size_t>(n));
  }
  Close(file, path);
}

}  // namespace veyla::testing
