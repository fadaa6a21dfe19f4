#include "app/win32/win32_toolkit.h"

#include <string>
#include <utility>

#include "app/win32/event_guard.h"
#include "app/win32/main_window.h"
#include "platform/windows/wide_text.h"

namespace veyla::win32 {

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
  // The name may be longer than MAX_PATH; grow the buffer until it fits.
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) {
      return std::nullopt;
    }
    if (length < name.size()) {
      name.resize(length);
      return std::filesystem::path(name).parent_path();
    }
    name.resize(name.size() * 2);
  }
}

}  // namespace veyla::win32
