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

// A pipe is read in pieces of megabytes: the stream gives it room for one at a time, whether
// it is named (as process substitution names it) or is standard input.
TEST(InputStream, GivesAPipeRoomForLargePieces) {
  constexpr int kRoom = 1 << 20;
  for (const bool standardInput : {false, true}) {
    SCOPED_TRACE(standardInput ? "standard input" : "named");
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_LT(::fcntl(ends[0], F_GETPIPE_SZ), kRoom);
    if (standardInput) {
      const pid_t child = ::fork();
      if (child == 0) {
        ::dup2(ends[0], STDIN_FILENO);
        const InputStream stream = InputStream::StandardInput();
        ::_exit(!stream.Size() && ::fcntl(STDIN_FILENO, F_GETPIPE_SZ) >= kRoom ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    } else {
      auto stream = InputStream::Open("/dev/fd/" + std::to_string(ends[0]));
      ASSERT_TRUE(stream.ok()) << stream.error().Describe();
      EXPECT_GE(::fcntl(ends[0], F_GETPIPE_SZ), kRoom);
    }
    ::close(ends[0]);
    ::close(ends[1]);
  }
}

}  // namespace
}  // namespace veyla::platform
