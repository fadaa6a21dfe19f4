#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/file.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::platform {
namespace {

using veyla::testing::Bytes;
using veyla::testing::ScratchDir;

// Writes `text` into the FIFO at `path` from a child process, as a shell's process
// substitution does; the child is waited for when the writer goes.
class FifoWriter {
 public:
  FifoWriter(const std::filesystem::path& path, std::string text) {
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(path.c_str(), O_WRONLY);
      const bool done =
          fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      ::_exit(done ? 0 : 1);
    }
  }
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;
  ~FifoWriter() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }

 private:
  pid_t pid_ = -1;
};

// A FIFO named by its path is waited on for its writer; a device is read to its end, and one
// without end is cut off at the limit instead of filling the memory.
TEST(StreamRead, ReadsFifosAndDevicesByTheirNames) {
  ScratchDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  {
    const FifoWriter writer(dir / "fifo", "from a pipe\n");
    EXPECT_EQ(ReadWholeStream(dir / "fifo", 100).value(), Bytes("from a pipe\n"));
  }
  EXPECT_TRUE(ReadWholeStream("/dev/null", 100).value().empty());
  EXPECT_EQ(ReadWholeStream("/dev/zero", 4096).error().kind, ErrorKind::FileTooLarge);
}

}  // namespace
}  // namespace veyla::platform
