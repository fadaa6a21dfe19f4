#pragma once
// The real veyla.exe, started as a user would start it and driven from outside, through the
// messages its controls take: clicks, typed characters and keys go through its own message
// loop. Controls are found by name through their IDs (ControlId, app/win32/main_window.h).
//
// Every wait gives up after kPatience and says so: nothing may hang.

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veyla::win32::testing {

inline constexpr auto kPatience = std::chrono::seconds(30);

// Polls `done` until it holds or kPatience has passed; true when it held.
bool WaitUntil(const std::function<bool()>& done);

// The folder of the running test program, where the build puts every program.
std::filesystem::path ProgramFolder();

class RunningWindow {
 public:
  // Starts `program` with `arguments` (UTF-8) in `workingFolder` and waits for its main
  // window; throws when it does not come.
  RunningWindow(const std::filesystem::path& program, const std::filesystem::path& workingFolder,
                const std::vector<std::string>& arguments = {});
  RunningWindow(const RunningWindow&) = delete;
  RunningWindow& operator=(const RunningWindow&) = delete;
  // Ends the program if it is still running.
  ~RunningWindow();

  HWND Window() const { return window_; }
  // nullptr when the window has no control of that name.
  HWND Control(std::string_view name) const;
  std::wstring Text(std::string_view name) const;
  // True once the control shows `text`.
  bool WaitForText(std::string_view name, std::wstring_view text) const;

  // Posted, so that a click that opens a modal dialog does not block the test.
  void Click(std::string_view name) const;
  // Characters as the keyboard's translation delivers them.
  void Type(std::string_view name, std::wstring_view text) const;
  // `text` put on the clipboard and pasted into an edit box, as the user pastes it.
  void Paste(std::string_view name, std::wstring_view text) const;
  // Empties an edit box, as selecting all and deleting does.
  void Clear(std::string_view name) const;
  // A key pressed and released on the control.
  void PressKey(std::string_view name, WORD key) const;

  // The program's file dialog once it is open; nullptr when none opened.
  HWND WaitForFileDialog() const;

  // The exit code once the program has ended; nullopt when it did not end.
  std::optional<DWORD> WaitForExit() const;

 private:
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};

// The file dialog's parts as the test sees and works them.
std::wstring DialogTitle(HWND dialog);
std::wstring DialogFilterShown(HWND dialog);
std::wstring DialogFileName(HWND dialog);
// How many entries the dialog's list of files shows.
int DialogListedFiles(HWND dialog);
bool DialogShowsReadOnlyBox(HWND dialog);
// Puts `name` into the dialog's file name box and presses Open.
void ConfirmInDialog(HWND dialog, const std::wstring& name);
void CancelDialog(HWND dialog);
// A message box the dialog shows over itself; nullptr when none comes.
HWND WaitForMessageBoxOver(HWND dialog);
// A message box of process `process` owned by no window; nullptr when none comes.
HWND WaitForMessageBoxOf(DWORD process);
// The text a message box shows.
std::wstring MessageBoxText(HWND box);

}  // namespace veyla::win32::testing
