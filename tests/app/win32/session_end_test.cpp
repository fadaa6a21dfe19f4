// The end of a Windows session while a click is handled: the window answers the system's
// question only once the handler has returned, so a hide is whole (or cut back) first.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/window_harness.h"

namespace veyla::win32::testing {
namespace {

TEST(SessionEndTest, IsAnsweredOnlyAfterTheClickBeingHandled) {
  const auto window = ShowWindow();
  ASSERT_NE(window, nullptr);
  const HWND handle = window->Handle();
  std::atomic<bool> handlerDone{false};
  std::atomic<bool> answered{false};
  std::atomic<bool> doneWhenAnswered{false};
  DWORD_PTR answer = FALSE;
  std::thread system;
  window->ListenForClicks([&](std::string_view) {
    // The system asks from another thread while the handler still works.
    system = std::thread([&] {
      SendMessageTimeoutW(handle, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 10000,
                          &answer);
      doneWhenAnswered = handlerDone.load();
      answered = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    handlerDone = true;
  });
  SendMessageW(window->Control("按钮1"), BM_CLICK, 0, 0);
  // The question waits for this thread to take messages again.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!answered && std::chrono::steady_clock::now() < deadline) {
    Pump(*window);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(system.joinable());
  system.join();
  EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE));
  EXPECT_TRUE(doneWhenAnswered);
}

}  // namespace
}  // namespace veyla::win32::testing
