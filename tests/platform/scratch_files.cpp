/*
 * Implements the test helpers declared in the header. ScratchDir makes a private folder with
 * mkdtemp and removes it on destruction. The whole-file reads and writes go through standard
 * streams and throw on failure. RunInChild forks, runs the body in the child and turns how the
 * child ended into one code. RunUnprivileged builds on it, and OwnForUnprivileged hands files to
 * the same user that child becomes.
 */
#include "scratch_files.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace veyla::testing {

ScratchDir::ScratchDir() {
  // mkdtemp rewrites the trailing X's in place, so the pattern must be a writable string; path_ is
  // set only once the folder exists.
  std::string pattern = (std::filesystem::temp_directory_path() / "veyla-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ByteString Bytes(std::string_view text) {
  return ByteString(text.begin(), text.end());
}

void WriteFileBytes(const std::filesystem::path& path, const ByteString& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::vector<char> chars(bytes.begin(), bytes.end());
  out.write(chars.data(), static_cast<std::streamsize>(chars.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

ByteString ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ByteString(chars.begin(), chars.end());
}

bool SetAppendOnly(const std::filesystem::path& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  // The current flags are read first so that only the append bit changes; the set is skipped when
  // the read fails.
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_APPEND_FL) : (flags & ~FS_APPEND_FL);
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

int RunUnprivileged(const std::function<int()>& body) {
  return RunInChild([&] {
    // The group goes first: once the user is dropped, setgid would no longer be permitted.
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) return 90;
    return body();
  });
}

void OwnForUnprivileged(const std::filesystem::path& path, std::filesystem::perms mode) {
  if (::geteuid() == 0 && ::chown(path.c_str(), kNobody, kNobody) != 0) {
    throw std::runtime_error("cannot give " + path.string() + " to nobody");
  }
  std::filesystem::permissions(path, mode);
}

int RunInChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // A body that throws leaves 127; _exit skips the atexit handlers and stream flushes the child
    // inherited.
    int code = 127;
    try {
      code = body();
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  // Retries while waitpid fails, as when a signal interrupts it.
  while (::waitpid(pid, &status, 0) < 0) {
  }
  // For example, a child ended by SIGTERM (15) gives 143.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

}  // namespace veyla::testing
