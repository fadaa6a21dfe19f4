#pragma once
// Drives the Win32 window inside the test's own thread, through the same message delivery as
// the program's loop (DeliverMessage), so keys meet the window's own keyboard handling.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/win32/file_dialog.h"
#include "app/win32/main_window.h"

namespace veyla::win32::testing {

// A prompt that answers as if the user cancelled.
FileDialogPrompt CancellingPrompt();

// The window built from the program's definition, shown, with its first messages handed out.
std::unique_ptr<MainWindow> ShowWindow(FileDialogPrompt prompt = CancellingPrompt());

// Hands out every message waiting for this thread. A quit request is taken out, not handed
// on; true when one came.
bool Pump(MainWindow& window);

// A key pressed and released on the control with the focus, Shift held down if asked. True
// when a quit request came while the messages were handed out.
bool PressKey(MainWindow& window, WORD key, bool shift = false);

// Characters typed into `control` (given the focus first), one UTF-16 unit at a time, as the
// keyboard's translation delivers them.
void Type(MainWindow& window, HWND control, std::wstring_view text);

// A control's window text.
std::wstring TextOf(HWND control);

// The name of the control with the focus, empty when none of the window's has it.
std::string FocusedName(const MainWindow& window);

// Runs `steps` once the message loop that is started next hands out its first messages
// (for tests of Program::Run).
void AtLoopStart(std::function<void()> steps);

}  // namespace veyla::win32::testing
