/*
 * Runs the program: builds the main window, wires click handlers and hooks, runs the message loop,
 * and handles fatal failures. Run installs the out-of-storage handler, creates the window and the
 * operations the handlers use, then loops until the quit request. Clicks reach RunClickHandler,
 * which looks the button up in hooks_.clicks. Fail shows the error box once and ends the process
 * through the hooks; it also clears the exit routine, so globals are released only on a normal
 * exit.
 */
#include "app/win32/program.h"

#include <new>
#include <utility>

#include "app/commands/handlers.h"
#include "app/win32/event_guard.h"
#include "app/win32/main_window.h"
#include "app/win32/wide_text.h"
#include "app/win32/window_operations.h"
#include "app/window/storage_failure.h"

namespace veyla::win32 {

std::vector<ClickBinding> ProgramClickBindings() {
  using namespace window::control;
  return {{kBrowseButton, app::SelectPicture},
          {kHideButton, app::HideMessage},
          {kReadButton, app::ReadMessage},
          {kTestPictureButton, app::LoadTestPicture},
          {kDecryptLastButton, app::DecryptLastBlock}};
}

std::wstring FatalErrorText(FatalCause cause, std::optional<std::size_t> bytes) {
  // A fixed opening line is followed by one line for the cause. With a byte count of 4096, for
  // example, the out-of-storage line includes 4096.
  std::wstring text = L"程序遇到了运行时错误，即将退出。\n\n";
  switch (cause) {
    case FatalCause::WindowNotBuilt:
      text += L"主窗口无法载入。";
      break;
    case FatalCause::OutOfStorage:
      text += bytes ? L"内存不足：无法取得 " + std::to_wstring(*bytes) + L" 字节的存储空间。"
                    : L"内存不足：无法取得所需的存储空间。";
      break;
  }
  return text;
}

void ShowFatalErrorBox(const std::wstring& text) {
  // Task-modal: with no owner, every window of the program is disabled while the box shows.
  MessageBoxW(nullptr, text.c_str(), WideFromUtf8(window::kWindowTitle).c_str(),
              MB_OK | MB_ICONSTOP | MB_TASKMODAL | MB_SETFOREGROUND);
}

void EndProcessNow(int exitCode) {
  ExitProcess(static_cast<UINT>(exitCode));
}

ProgramHooks ProgramDefaultHooks() {
  ProgramHooks hooks;
  hooks.onMainWindowCreated = app::OnMainWindowCreated;
  hooks.releaseGlobals = app::ReleaseGlobals;
  hooks.clicks = ProgramClickBindings();
  return hooks;
}

Program::Program(ProgramHooks hooks) : hooks_(std::move(hooks)) {}

Program::~Program() {
  SetOutOfStorageHandler(nullptr);
}

int Program::Run() {
  // The handler is installed before anything that may allocate, so a failure even while building
  // the window ends in the fatal box; the destructor removes it.
  SetOutOfStorageHandler([this] { FailForLackOfStorage(); });
  exitRoutine_ = [this] {
    if (hooks_.releaseGlobals) {
      hooks_.releaseGlobals(state_);
    }
  };

  try {
    window_ = MainWindow::Create(hooks_.controls, hooks_.prompt);
  } catch (const std::bad_alloc&) {
    window_.reset();
  }
  if (!window_) {
    Fail(FatalCause::WindowNotBuilt, std::nullopt);
    return -1;
  }
  try {
    operations_ = std::make_unique<WindowOperations>(*window_);
    window_->SetClickListener([this](std::string_view button) { RunClickHandler(button); });
    if (hooks_.onMainWindowCreated) {
      hooks_.onMainWindowCreated(state_);
    }
  } catch (const std::bad_alloc&) {
    FailForLackOfStorage();
    return -1;
  }
  window_->ShowFirstTime();

  looping_ = true;
  const int exitCode = RunMessageLoop();
  looping_ = false;

  // The window is gone before the exit routine runs; the slot is read once and cleared.
  operations_.reset();
  window_.reset();
  // std::exchange empties the slot before calling it, so the routine runs at most once.
  if (std::function<void()> routine = std::exchange(exitRoutine_, nullptr)) {
    routine();
  }
  return exitCode;
}

int Program::RunMessageLoop() {
  MSG message{};
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    // GetMessageW gives 0 for WM_QUIT and -1 on error, so both are checked before anything is
    // dispatched.
    if (got == 0) {
      return static_cast<int>(message.wParam);  // the quit request's code
    }
    if (got == -1) {
      return -1;
    }
    DeliverMessage(*window_, message);
  }
}

void DeliverMessage(MainWindow& window, const MSG& message) {
  if (window.TranslateKeyboard(message)) {
    return;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void Program::RunClickHandler(std::string_view button) {
  // After a failure clicks are ignored, since the error box's modal loop may still deliver
  // messages.
  if (failed_) {
    return;
  }
  for (const ClickBinding& binding : hooks_.clicks) {
    if (binding.button == button && binding.handler) {
      binding.handler(state_, *operations_);  // storage running out is caught by the window
      return;
    }
  }
}

void Program::FailForLackOfStorage() {
  Fail(FatalCause::OutOfStorage, window::LastFailedAllocationSize());
}

void Program::Fail(FatalCause cause, std::optional<std::size_t> bytes) {
  if (failed_) {
    return;
  }
  // failed_ is set before anything else, so a failure raised while the box shows or the process
  // ends returns at once.
  failed_ = true;
  exitRoutine_ = nullptr;
  hooks_.showFatalErrorBox(FatalErrorText(cause, bytes));
  hooks_.endProcess(-1);
  // If endProcess returns, posting the quit request with -1 stops the loop; outside the loop Run
  // returns -1 itself.
  if (looping_) {
    PostQuitMessage(-1);
  }
}

}  // namespace veyla::win32
