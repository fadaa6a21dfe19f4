#include "test_pipe.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#endif

#include "platform/native_handle.h"

namespace veyla::platform {

namespace {

// Sends all of `text`; false when the pipe is broken first.
bool Send(NativeHandle writer, std::string_view text) {
  while (!text.empty()) {
#ifdef _WIN32
    DWORD sent = 0;
    if (!::WriteFile(writer, text.data(), static_cast<DWORD>(text.size()), &sent, nullptr)) {
      return false;
    }
#else
    const ssize_t sent = ::write(writer, text.data(), text.size());
    if (sent <= 0) return false;
#endif
    text.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

}  // namespace

#ifdef _WIN32
TestPipe::TestPipe(std::string text, bool writerStays) {
  static int count = 0;
  const std::wstring name = L"\\\\.\\pipe\\veyla-test-" + std::to_wstring(::GetCurrentProcessId()) +
                            L"-" + std::to_wstring(count++);
  path_ = name;
  writer_ = NoFileIfInvalid(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE,
                                               1, 1 << 16, 1 << 16, 0, nullptr));
  EXPECT_NE(writer_, kNoFile);
  writing_ = std::thread([this, text = std::move(text), writerStays] {
    if (::ConnectNamedPipe(writer_, nullptr) || ::GetLastError() == ERROR_PIPE_CONNECTED) {
      // The flush waits until the reader has taken every byte, which closing would drop.
      if (Send(writer_, text)) ::FlushFileBuffers(writer_);
    }
    if (!writerStays) CloseNative(std::exchange(writer_, kNoFile));
  });
}
#else
TestPipe::TestPipe(std::string text, bool writerStays) {
  int ends[2] = {-1, -1};
  EXPECT_EQ(::pipe(ends), 0);
  reader_ = ends[0];
  writer_ = ends[1];
  path_ = "/dev/fd/" + std::to_string(reader_);
  writing_ = std::thread([this, text = std::move(text), writerStays] {
    // A reader that stops early breaks the pipe: the write fails instead of ending the tests.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
    (void)Send(writer_, text);
    if (!writerStays) CloseNative(std::exchange(writer_, kNoFile));
  });
}
#endif

TestPipe::~TestPipe() {
  // The reading end goes first, so that a writer still sending meets a broken pipe.
  CloseNative(reader_);
  writing_.join();
  CloseNative(writer_);
}

}  // namespace veyla::platform
