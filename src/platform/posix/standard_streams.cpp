#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/native_handle.h"
#include "platform/read_loops.h"

namespace veyla::platform {

void EnsureStandardStreamsOpen() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // Output the caller closed must not vanish without a word: standard output gets /dev/null
    // for reading only, so every write to it fails (EBADF) and is reported. Standard error has
    // nowhere to report to; its writes are dropped.
    const int access = fd == STDERR_FILENO ? O_WRONLY : O_RDONLY;
    UniqueNativeHandle opened(::open("/dev/null", access));
    // open gives the lowest free number, which is this one: it stays open as the stream.
    if (opened.Get() == fd) (void)opened.Release();
  }
}

std::string_view EndOfInputKeys() {
  return "Ctrl-D";
}

bool StandardInputIsTerminal() {
  return ::isatty(STDIN_FILENO) == 1;
}

bool StandardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

Result<ByteString> ReadStandardInput(std::size_t limit) {
  return ReadToEndAtMost(STDIN_FILENO, limit);
}

Result<void> WriteStandardOutput(std::span<const std::uint8_t> bytes) {
  return WriteAll(STDOUT_FILENO, bytes, "write");
}

Result<void> WriteStandardOutput(std::string_view text) {
  return WriteAll(STDOUT_FILENO, BytesOf(text), "write");
}

void WriteStandardError(std::string_view text) {
  (void)WriteAll(STDERR_FILENO, BytesOf(text), "write");
}

}  // namespace veyla::platform
