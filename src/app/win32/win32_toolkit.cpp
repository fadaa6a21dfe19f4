#include "app/win32/win32_toolkit.h"

#include <exception>
#include <string>
#include <utility>

#include "app/win32/main_window.h"
#include "platform/windows/wide_text.h"

namespace veyla::win32 {
namespace {

std::function<void()>& Handler() {
  static std::function<void()> handler;
  return handler;
}

}  // namespace

void SetOutOfStorageHandler(std::function<void()> handler) {
  Handler() = std::move(handler);
}

void ReportOutOfStorage() noexcept {
  if (!Handler()) {
    std::terminate();
  }
  try {
    Handler()();
  } catch (...) {
    // The handler shows a box and ends the process; storage for the box itself may fail.
    std::terminate();
  }
}

void DeliverMessage(MainWindow& window, const MSG& message) {
  if (window.TranslateKeyboard(message)) {
    return;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

Win32Toolkit::Win32Toolkit(FileDialogPrompt prompt) : prompt_(std::move(prompt)) {}

std::unique_ptr<shell::MainWindow> Win32Toolkit::BuildWindow(
    std::span<const shell::ControlDefinition> controls) {
  return MainWindow::Create(controls, prompt_);
}

int Win32Toolkit::RunEventLoop(shell::MainWindow& window) {
  MSG message{};
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      return static_cast<int>(message.wParam);  // the quit request's code
    }
    if (got == -1) {
      return -1;
    }
    DeliverMessage(static_cast<MainWindow&>(window), message);
  }
}

void Win32Toolkit::EndEventLoop(int exitCode) {
  PostQuitMessage(exitCode);
}

void Win32Toolkit::ReportStorageFailuresTo(std::function<void()> handler) {
  SetOutOfStorageHandler(std::move(handler));
}

void Win32Toolkit::ShowFatalErrorBox(std::string_view text) {
  // Task-modal: with no owner, every window of the program is disabled while the box shows.
  using platform::windows::Utf16FromUtf8;
  MessageBoxW(nullptr, Utf16FromUtf8(text).c_str(), Utf16FromUtf8(shell::kWindowTitle).c_str(),
              MB_OK | MB_ICONSTOP | MB_TASKMODAL | MB_SETFOREGROUND);
}

std::optional<std::filesystem::path> Win32Toolkit::ProgramFolder() {
  // Room for the longest name the system has (with the \\?\ prefix), and its terminator: a
  // name that fills the buffer was cut.
  std::wstring name(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
  if (length == 0 || length >= name.size()) {
    return std::nullopt;
  }
  name.resize(length);
  return std::filesystem::path(name).parent_path();
}

}  // namespace veyla::win32
