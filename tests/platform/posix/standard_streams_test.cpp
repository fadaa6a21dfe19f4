#include "platform/standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/child_process.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::platform {
namespace {

using veyla::testing::Bytes;
using veyla::testing::RunInChild;
using veyla::testing::StartChild;
using veyla::testing::WaitForChild;
using veyla::testing::ScratchDir;
using veyla::testing::WriteFileBytes;

// What ReadStandardInput(limit) gives in a child whose standard input is `source`: 0 for the
// expected bytes, 1 for the expected refusal, anything else for something else.
int ReadInChild(int source, std::size_t limit, const std::string& expected) {
  return RunInChild([&] {
    if (::dup2(source, STDIN_FILENO) != STDIN_FILENO) return 10;
    const auto read = ReadStandardInput(limit);
    if (read) return read.value() == Bytes(expected) ? 0 : 2;
    return read.error().kind == ErrorKind::FileTooLarge ? 1 : 3;
  });
}

// A pipe is refused once it gives one byte more than the limit; exactly the limit is read.
TEST(StandardInput, APipeBeyondTheLimitIsRefused) {
  struct Case {
    std::string sent;
    std::size_t limit;
    int expected;
  };
  for (const Case& c : {Case{"0123456789", 10, 0}, Case{"0123456789a", 10, 1},
                        Case{std::string(200000, 'x'), 199999, 1}, Case{"", 0, 0}}) {
    SCOPED_TRACE(c.sent.size());
    // A writer child feeds the pipe, so that more than the pipe holds can be sent; it is
    // killed afterwards in case the reader stopped before the end.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t writer = StartChild([&] {
      ::close(ends[0]);
      std::size_t at = 0;
      while (at < c.sent.size()) {
        const ssize_t n = ::write(ends[1], c.sent.data() + at, c.sent.size() - at);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
      }
      return 0;
    });
    ::close(ends[1]);
    EXPECT_EQ(ReadInChild(ends[0], c.limit, c.sent), c.expected);
    ::close(ends[0]);
    ::kill(writer, SIGKILL);
    (void)WaitForChild(writer);
  }
}

// Short lines leave a pipe on standard output as it is; the first large piece widens it to
// hold a MiB, so that the reader at its other end is woken once a piece.
TEST(StandardOutput, APipeWrittenLargePiecesIsWidened) {
  constexpr int kRoom = 1 << 20;
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const int before = ::fcntl(ends[0], F_GETPIPE_SZ);
  ASSERT_LT(before, kRoom);
  // More than the pipe held, which nobody reads: without room made first, the write fails
  // (the pipe does not block) instead of waiting forever.
  const std::string piece(200000, 'x');
  ASSERT_EQ(::fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
  EXPECT_EQ(RunInChild([&] {
              if (::dup2(ends[1], STDOUT_FILENO) != STDOUT_FILENO) return 10;
              if (!WriteStandardOutput(std::string_view("a line\n"))) return 2;
              if (::fcntl(STDOUT_FILENO, F_GETPIPE_SZ) != before) return 3;
              return WriteStandardOutput(piece) ? 0 : 4;
            }),
            0);
  EXPECT_GE(::fcntl(ends[0], F_GETPIPE_SZ), kRoom);
  ::close(ends[0]);
  ::close(ends[1]);
}

// A regular file on standard input is judged by what it still holds, before it is read: the
// large file is open for writing only, so any attempt to read it would fail otherwise.
TEST(StandardInput, ARegularFileBeyondTheLimitIsRefusedBySize) {
  ScratchDir dir;
  const auto huge = dir / "huge";
  WriteFileBytes(huge, {});
  std::filesystem::resize_file(huge, std::uintmax_t{64} << 30);
  const int fd = ::open(huge.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(ReadInChild(fd, std::size_t{1} << 20, ""), 1);
  // From where it stands: 8 bytes before the end of the small file, 8 bytes remain.
  WriteFileBytes(dir / "small", Bytes("0123456789"));
  const int small = ::open((dir / "small").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(small, 0);
  ASSERT_EQ(::lseek(small, 2, SEEK_SET), 2);
  EXPECT_EQ(ReadInChild(small, 8, "23456789"), 0);
  ::close(small);
  ::close(fd);
}

}  // namespace
}  // namespace veyla::platform
