/*
 * Runs the main window on the test's own thread. ShowWindow creates and shows it, then pumps its
 * first messages. Pump drains this thread's queue through DeliverMessage. The key and typing
 * helpers post their messages and then pump, so their effects are complete when they return.
 * AtLoopStart keeps one callback in a function-local static and fires it from a zero-delay thread
 * timer, which only a running message loop dispatches.
 */
#include "window_harness.h"

#include <utility>

#include "app/shell/control_table.h"
#include "app/win32/win32_toolkit.h"

namespace veyla::win32::testing {
namespace {

// A single slot: a second AtLoopStart call before the timer fires replaces the earlier steps.
std::function<void()>& PendingSteps() {
  static std::function<void()> steps;
  return steps;
}

void CALLBACK RunPendingSteps(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  // The timer is killed first so it fires once, and the slot is emptied before the call, so the
  // steps may set new steps without those being lost.
  std::function<void()> steps = std::exchange(PendingSteps(), nullptr);
  if (steps) {
    steps();
  }
}

}  // namespace

FileDialogPrompt CancellingPrompt() {
  return [](HWND, const std::wstring&) { return std::optional<std::wstring>(); };
}

std::unique_ptr<MainWindow> ShowWindow(FileDialogPrompt prompt) {
  auto window = MainWindow::Create(shell::kControls, std::move(prompt));
  if (window) {
    window->ShowFirstTime();
    Pump(*window);
  }
  return window;
}

bool Pump(MainWindow& window) {
  bool quit = false;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // The quit request is remembered but not delivered, and draining goes on.
    if (message.message == WM_QUIT) {
      quit = true;
    } else {
      DeliverMessage(window, message);
    }
  }
  return quit;
}

bool PressKey(MainWindow& window, WORD key, bool shift) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  // Shift goes into the thread's key state, so handlers that read it see Shift held; it is cleared
  // again after the pump.
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(keys);
  HWND target = GetFocus();
  const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  // lParam holds a repeat count of 1 in its low bits and the scan code from bit 16; key-up also
  // sets bit 30 (key was down) and bit 31 (being released).
  PostMessageW(target, WM_KEYDOWN, key, static_cast<LPARAM>(1 | (scan << 16)));
  PostMessageW(target, WM_KEYUP, key,
               static_cast<LPARAM>(1 | (scan << 16) | (1U << 30) | (1U << 31)));
  const bool quit = Pump(window);
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
  return quit;
}

void Type(MainWindow& window, HWND control, std::wstring_view text) {
  SetFocus(control);
  for (const wchar_t unit : text) {
    PostMessageW(control, WM_CHAR, unit, 1);
  }
  Pump(window);
}

std::wstring TextOf(HWND control) {
  // One extra unit leaves room for the terminating null; the string is then cut to the count
  // actually copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::string FocusedName(const MainWindow& window) {
  const HWND focused = GetFocus();
  for (const shell::ControlDefinition& control : shell::kControls) {
    // Without the null check, no focus would match a control that has no window.
    if (focused != nullptr && window.Control(control.name) == focused) {
      return std::string(control.name);
    }
  }
  return {};
}

void AtLoopStart(std::function<void()> steps) {
  PendingSteps() = std::move(steps);
  // With no window, the system picks the timer ID and passes it to RunPendingSteps as `timer`.
  SetTimer(nullptr, 0, 0, RunPendingSteps);
}

}  // namespace veyla::win32::testing
