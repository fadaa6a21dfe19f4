// Reading a file or stream to its end, all at once (ReadWholeStream) or in pieces
// (InputStream), from what a shell hands a program: a file, a pipe, a folder by mistake.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/file.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"
#include "test_pipe.h"

namespace veyla::platform {
namespace {

using veyla::testing::Bytes;
using veyla::testing::ScratchDir;
using veyla::testing::WriteFileBytes;

// A pipe is read to its end, and more than the limit is refused as soon as the pipe gives it.
TEST(StreamRead, ReadsAPipeToItsEndAndRefusesMoreThanTheLimit) {
  struct Case {
    std::string sent;
    std::size_t limit;
    bool fits;
  };
  const Case cases[] = {{"pw from a pipe\r\n", 16, true},
                        {"", 0, true},
                        {std::string(70000, 'x'), 70000, true},
                        {std::string(70000, 'x'), 69999, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sent.size()) + " within " + std::to_string(c.limit));
    TestPipe pipe(c.sent, false);
    const auto read = ReadWholeStream(pipe.ReaderPath(), c.limit);
    if (c.fits) {
      ASSERT_TRUE(read.ok()) << read.error().Describe();
      EXPECT_EQ(read.value(), Bytes(c.sent));
    } else {
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.error().kind, ErrorKind::FileTooLarge);
    }
  }
}

TEST(StreamRead, ReadsAFileAndRefusesAFolderAMissingNameAndMoreThanTheLimit) {
  ScratchDir dir;
  EXPECT_EQ(ReadWholeStream(dir.path(), 100).error().kind, ErrorKind::NotRegularFile);
  EXPECT_EQ(InputStream::Open(dir.path()).error().kind, ErrorKind::NotRegularFile);
  EXPECT_EQ(ReadWholeStream(dir / "missing", 100).error().kind, ErrorKind::NotFound);
  WriteFileBytes(dir / "file", Bytes("0123456789"));
  EXPECT_EQ(ReadWholeStream(dir / "file", 10).value(), Bytes("0123456789"));
  EXPECT_EQ(ReadWholeStream(dir / "file", 9).error().kind, ErrorKind::FileTooLarge);
  EXPECT_EQ(InputStream::Open(dir / "file").value().Size(), 10u);

  // Zero bytes are ordinary bytes. A file beyond the limit is refused by its size before
  // anything is read: the 8 GiB sparse file would take a long while and more memory than the
  // machine has. (Wine reserves the disk space a file is extended to, so it is not larger.)
  const ByteString zeros = {0, 'a', 0, 0xff, 0};
  WriteFileBytes(dir / "zeros", zeros);
  EXPECT_EQ(ReadWholeStream(dir / "zeros", zeros.size()).value(), zeros);
  WriteFileBytes(dir / "huge", {});
  EXPECT_TRUE(ReadWholeStream(dir / "huge", 0).value().empty());
  std::filesystem::resize_file(dir / "huge", std::uintmax_t{8} << 30);
  EXPECT_EQ(ReadWholeStream(dir / "huge", std::size_t{1} << 20).error().kind,
            ErrorKind::FileTooLarge);
}

// Bytes are read as they come and the writer's end is the stream's end; a read that waits for
// bytes the writer does not send ends with Interrupted once it is abandoned, so a reader whose
// bytes are no longer wanted never hangs.
TEST(InputStream, ReadsAPipeToItsEndAndAWaitForMoreEndsWhenAbandoned) {
  for (const bool writerStays : {false, true}) {
    SCOPED_TRACE(writerStays ? "the writer stays" : "the writer closes");
    TestPipe pipe("first", writerStays);
    auto opened = InputStream::Open(pipe.ReaderPath());
    ASSERT_TRUE(opened.ok()) << opened.error().Describe();
    InputStream& stream = opened.value();
    EXPECT_FALSE(stream.Size());
    std::array<std::uint8_t, 8> room{};
    if (writerStays) {
      std::thread abandon([&stream] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stream.Abandon();
      });
      const auto waited = stream.Read(room);
      abandon.join();
      ASSERT_FALSE(waited.ok());
      EXPECT_EQ(waited.error().kind, ErrorKind::Interrupted);
    } else {
      EXPECT_EQ(stream.Read(room).value(), 5u);
      EXPECT_EQ(ByteString(room.begin(), room.begin() + 5), Bytes("first"));
      EXPECT_EQ(stream.Read(room).value(), 0u);
    }
  }
}

}  // namespace
}  // namespace veyla::platform
