#include "support/whole_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <span>
#include <string>
#include <system_error>

namespace veyla::testing {
namespace {

[[noreturn]] void Fail(const char* operation, const std::filesystem::path& path) {
  throw std::system_error(errno, std::generic_category(),
                          std::string(operation) + " " + path.string());
}

// Closes the descriptor on every path out; a failed close after writing is reported.
class OpenFile {
 public:
  OpenFile(const std::filesystem::path& path, int flags) : path_(path) {
    fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd_ < 0) Fail("open", path);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  int fd() const { return fd_; }
  void Close() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail("close", path_);
  }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

}  // namespace

ByteString Bytes(std::string_view text) {
  return ByteString(text.begin(), text.end());
}

ByteString ReadFileBytes(const std::filesystem::path& path) {
  OpenFile file(path, O_RDONLY);
  ByteString bytes;
  std::array<std::uint8_t, 65536> chunk{};
  for (;;) {
    const ssize_t n = ::read(file.fd(), chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("read", path);
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
  }
  file.Close();
  return bytes;
}

void WriteFileBytes(const std::filesystem::path& path, const ByteString& bytes) {
  OpenFile file(path, O_WRONLY | O_CREAT | O_TRUNC);
  std::span<const std::uint8_t> rest(bytes);
  while (!rest.empty()) {
    const ssize_t n = ::write(file.fd(), rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;  // no progress: the write would never finish
      Fail("write", path);
    }
    rest = rest.subspan(static_cast<std::size_t>(n));
  }
  file.Close();
}

}  // namespace veyla::testing
