// InputStream over a pipe, as a shell's pipe or process substitution gives one on each system.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "platform/file.h"
#include "support/whole_files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace veyla::platform {
namespace {

using veyla::testing::Bytes;

// A pipe whose writer sends `text` once the reader has opened it by its path, then closes its
// end, or keeps it open without sending more.
class TestPipe {
 public:
  TestPipe(std::string text, bool writerStays);
  TestPipe(const TestPipe&) = delete;
  TestPipe& operator=(const TestPipe&) = delete;
  ~TestPipe();
  const std::filesystem::path& ReaderPath() const { return path_; }
  // Waits until the text is sent.
  void Sent();

 private:
  std::filesystem::path path_;
#ifdef _WIN32
  HANDLE server_ = INVALID_HANDLE_VALUE;
  std::thread writer_;
#else
  int ends_[2] = {-1, -1};
#endif
};

#ifdef _WIN32
TestPipe::TestPipe(std::string text, bool writerStays) {
  static int count = 0;
  const std::wstring name = L"\\\\.\\pipe\\veyla-stream-" +
                            std::to_wstring(::GetCurrentProcessId()) + L"-" +
                            std::to_wstring(count++);
  path_ = name;
  server_ = ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 1 << 16,
                               1 << 16, 0, nullptr);
  EXPECT_NE(server_, INVALID_HANDLE_VALUE);
  writer_ = std::thread([this, text, writerStays] {
    if (::ConnectNamedPipe(server_, nullptr) || ::GetLastError() == ERROR_PIPE_CONNECTED) {
      DWORD written = 0;
      ::WriteFile(server_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    if (!writerStays) ::CloseHandle(std::exchange(server_, INVALID_HANDLE_VALUE));
  });
}

void TestPipe::Sent() {
  if (writer_.joinable()) writer_.join();
}

TestPipe::~TestPipe() {
  Sent();
  if (server_ != INVALID_HANDLE_VALUE) ::CloseHandle(server_);
}
#else
TestPipe::TestPipe(std::string text, bool writerStays) {
  EXPECT_EQ(::pipe(ends_), 0);
  path_ = "/dev/fd/" + std::to_string(ends_[0]);
  EXPECT_EQ(::write(ends_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  if (!writerStays) ::close(std::exchange(ends_[1], -1));
}

void TestPipe::Sent() {}

TestPipe::~TestPipe() {
  for (const int end : ends_) {
    if (end >= 0) ::close(end);
  }
}
#endif

// Bytes are read as they come and the writer's end is the stream's end; a read that waits for
// bytes the writer does not send ends with Interrupted once it is abandoned, so a reader whose
// bytes are no longer wanted never hangs.
TEST(InputStream, ReadsAPipeToItsEndAndAWaitForMoreEndsWhenAbandoned) {
  for (const bool writerStays : {false, true}) {
    SCOPED_TRACE(writerStays ? "the writer stays" : "the writer closes");
    TestPipe pipe("first", writerStays);
    auto opened = InputStream::Open(pipe.ReaderPath());
    pipe.Sent();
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
