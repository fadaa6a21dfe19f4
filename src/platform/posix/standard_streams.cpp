#include "platform/standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "platform/posix/descriptor.h"

namespace veyla::platform {

namespace {

// What a regular file on standard input still holds; 0 (unknown) for pipes and terminals.
std::size_t ExpectedInputSize() {
  struct stat st {};
  if (::fstat(STDIN_FILENO, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  const off_t position = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
  if (position < 0 || position >= st.st_size) return 0;
  return static_cast<std::size_t>(st.st_size - position);
}

}  // namespace

void EnsureStandardStreamsOpen() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // Output the caller closed must not vanish without a word: standard output gets /dev/null
    // for reading only, so every write to it fails (EBADF) and is reported. Standard error has
    // nowhere to report to; its writes are dropped.
    const int access = fd == STDERR_FILENO ? O_WRONLY : O_RDONLY;
    posix::UniqueDescriptor opened(::open("/dev/null", access));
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
  return posix::ReadAtMost(STDIN_FILENO, limit, ExpectedInputSize());
}

Result<void> WriteStandardOutput(std::span<const std::uint8_t> bytes) {
  return posix::WriteAll(STDOUT_FILENO, std::as_bytes(bytes), "write");
}

Result<void> WriteStandardOutput(std::string_view text) {
  return posix::WriteAll(STDOUT_FILENO, std::as_bytes(std::span(text)), "write");
}

void WriteStandardError(std::string_view text) {
  (void)posix::WriteAll(STDERR_FILENO, std::as_bytes(std::span(text)), "write");
}

}  // namespace veyla::platform
