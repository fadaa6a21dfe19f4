/*
 * Starts a program as its own process and drives its window from outside by posting and sending
 * window messages, the way a user's input or the system would reach it. The constructor waits
 * until the process shows a visible top-level window of class kMainWindowClass. Every later call
 * finds its control again by the id ControlId gives for the name. Since the other process answers
 * in its own time, each wait polls through WaitUntil until a condition holds or kPatience has run
 * out. The free dialog helpers reach a common file dialog or message box of that process through
 * the standard dialog control ids.
 */
#include "running_window.h"

#include <commctrl.h>
#include <dlgs.h>

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/win32/main_window.h"
#include "support/windows_command_line.h"

namespace veyla::win32::testing {
namespace {

std::wstring TextOfWindow(HWND window) {
  // WM_GETTEXT crosses into the other process; the system copies the text back.
  const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  // WM_GETTEXT counts the terminating null in its buffer size, so "abc" (length 3) needs 4 units;
  // the copied count of 3 then trims the null off again.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                      reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// The top-level windows of process `id` of class `className` (owned by `owner`, when given).
std::vector<HWND> WindowsOf(DWORD id, const wchar_t* className, HWND owner = nullptr) {
  struct Search {
    DWORD id;
    const wchar_t* className;
    HWND owner;
    std::vector<HWND> found;
  } search{id, className, owner, {}};
  // EnumWindows visits only top-level windows. The callback returns TRUE every time, so every
  // match is collected, not just the first.
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(data);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == s.id && IsWindowVisible(window) && ClassOf(window) == s.className &&
            (s.owner == nullptr || GetWindow(window, GW_OWNER) == s.owner)) {
          s.found.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

DWORD ProcessOf(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process;
}

// The file name box: a combo box in newer dialogs, an edit box in older ones.
HWND FileNameBox(HWND dialog) {
  // The combo box is tried first; the first of the two that exists and is visible is taken.
  for (const int id : {cmb13, edt1}) {
    if (HWND box = GetDlgItem(dialog, id); box != nullptr && IsWindowVisible(box)) {
      return box;
    }
  }
  return nullptr;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // The condition is checked at least once, and again after the deadline has passed, so a
  // condition that becomes true at the last moment still counts. The loop polls every 50 ms.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

std::filesystem::path ProgramFolder() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return std::filesystem::path(self).parent_path();
}

RunningWindow::RunningWindow(const std::filesystem::path& program,
                             const std::filesystem::path& workingFolder,
                             const std::vector<std::string>& arguments) {
  std::wstring commandLine = veyla::testing::WindowsCommandLine(
      veyla::testing::Utf8FromWide(program.wstring()), arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      workingFolder.c_str(), &startup, &process_)) {
    throw std::runtime_error("the program did not start, error " + std::to_string(GetLastError()));
  }
  // Waiting for the process to go idle first saves polling while it is still loading; the window
  // search below is what decides.
  WaitForInputIdle(
      process_.hProcess,
      static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(kPatience).count()));
  WaitUntil([&] {
    const auto found = WindowsOf(process_.dwProcessId, kMainWindowClass);
    window_ = found.empty() ? nullptr : found.front();
    return window_ != nullptr;
  });
  if (window_ == nullptr) {
    throw std::runtime_error("the program showed no window");
  }
}

RunningWindow::~RunningWindow() {
  // A zero timeout only asks whether the process still runs. A live one is ended with code 99 and
  // awaited, so both handles are closed on a finished process.
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.hProcess, 99);
    WaitForSingleObject(process_.hProcess, INFINITE);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

HWND RunningWindow::Control(std::string_view name) const {
  struct Search {
    int id;
    HWND found;
  } search{ControlId(name), nullptr};
  // An id of 0 is treated as an unknown name, and no search is made for it.
  if (search.id == 0) {
    return nullptr;
  }
  EnumChildWindows(
      window_,
      [](HWND child, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(data);
        if (GetDlgCtrlID(child) == s.id) {
          s.found = child;
          // Returning FALSE stops the search at the first descendant with that id.
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring RunningWindow::Text(std::string_view name) const {
  HWND control = Control(name);
  return control == nullptr ? std::wstring() : TextOfWindow(control);
}

bool RunningWindow::WaitForText(std::string_view name, std::wstring_view text) const {
  return WaitUntil([&] { return Text(name) == text; });
}

void RunningWindow::Click(std::string_view name) const {
  // Posted, not sent: a click that opens the modal file dialog would otherwise hold this thread
  // until the dialog closed, and the test could never answer it.
  PostMessageW(Control(name), BM_CLICK, 0, 0);
}

void RunningWindow::Type(std::string_view name, std::wstring_view text) const {
  HWND control = Control(name);
  for (const wchar_t unit : text) {
    // Each UTF-16 unit goes as its own WM_CHAR with a repeat count of 1, so a character outside
    // the basic plane arrives as its two surrogates in order. They queue behind messages posted
    // earlier.
    PostMessageW(control, WM_CHAR, unit, 1);
  }
}

void RunningWindow::Paste(std::string_view name, std::wstring_view text) const {
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) throw std::runtime_error("no memory for the clipboard");
  auto* units = static_cast<wchar_t*>(GlobalLock(memory));
  std::copy(text.begin(), text.end(), units);
  units[text.size()] = L'\0';
  GlobalUnlock(memory);
  if (!OpenClipboard(nullptr)) {
    GlobalFree(memory);
    throw std::runtime_error("the clipboard cannot be opened");
  }
  EmptyClipboard();
  // Once SetClipboardData succeeds, the memory belongs to the clipboard; it is freed here only
  // when the clipboard did not take it.
  const bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  if (!placed) {
    GlobalFree(memory);
    throw std::runtime_error("the clipboard took no text");
  }
  SendMessageW(Control(name), WM_PASTE, 0, 0);
}

void RunningWindow::Clear(std::string_view name) const {
  SendMessageW(Control(name), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
}

void RunningWindow::PressKey(std::string_view name, WORD key) const {
  HWND control = Control(name);
  // The lParam carries a repeat count of 1 and the scan code in bits 16–23. The key-up also sets
  // bit 30 (the key was down) and bit 31 (it is being released).
  const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  PostMessageW(control, WM_KEYDOWN, key, static_cast<LPARAM>(1 | (scan << 16)));
  PostMessageW(control, WM_KEYUP, key,
               static_cast<LPARAM>(1 | (scan << 16) | (1U << 30) | (1U << 31)));
}

HWND RunningWindow::WaitForFileDialog() const {
  HWND dialog = nullptr;
  WaitUntil([&] {
    const auto found = WindowsOf(process_.dwProcessId, L"#32770", window_);
    dialog = found.empty() ? nullptr : found.front();
    // A dialog of class #32770 owned by the main window counts only once its file name box is
    // visible. This tells the file dialog apart from other boxes and waits until its controls
    // exist.
    return dialog != nullptr && FileNameBox(dialog) != nullptr;
  });
  return dialog;
}

std::optional<DWORD> RunningWindow::WaitForExit() const {
  const auto patience = std::chrono::duration_cast<std::chrono::milliseconds>(kPatience);
  // std::nullopt means the process was still running when the patience ran out.
  if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(patience.count())) !=
      WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

std::wstring DialogTitle(HWND dialog) {
  return TextOfWindow(dialog);
}

std::wstring DialogFilterShown(HWND dialog) {
  return TextOfWindow(GetDlgItem(dialog, cmb1));
}

std::wstring DialogFileName(HWND dialog) {
  return TextOfWindow(FileNameBox(dialog));
}

int DialogListedFiles(HWND dialog) {
  HWND list = nullptr;
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM found) -> BOOL {
        if (ClassOf(child) != WC_LISTVIEWW) return TRUE;
        *reinterpret_cast<HWND*>(found) = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&list));
  // -1 means no list view was found, as opposed to an empty list.
  return list == nullptr ? -1 : static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

bool DialogShowsReadOnlyBox(HWND dialog) {
  const HWND box = GetDlgItem(dialog, chx1);
  return box != nullptr && IsWindowVisible(box);
}

void ConfirmInDialog(HWND dialog, const std::wstring& name) {
  // The name is set synchronously, so it is in the box before the posted OK is handled. The OK is
  // posted so that a message box it raises does not block this thread.
  SendMessageW(FileNameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

void CancelDialog(HWND dialog) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
}

HWND WaitForMessageBoxOf(DWORD process) {
  HWND box = nullptr;
  WaitUntil([&] {
    for (HWND found : WindowsOf(process, L"#32770")) {
      // Only an unowned box counts, which excludes dialogs owned by the main window. When there
      // are several, the last one in enumeration order is kept.
      if (GetWindow(found, GW_OWNER) == nullptr) box = found;
    }
    return box != nullptr;
  });
  return box;
}

std::wstring MessageBoxText(HWND box) {
  std::wstring text;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM found) -> BOOL {
        // The texts of all Static children are joined in child order.
        if (ClassOf(child) == L"Static")
          *reinterpret_cast<std::wstring*>(found) += TextOfWindow(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&text));
  return text;
}

HWND WaitForMessageBoxOver(HWND dialog) {
  HWND box = nullptr;
  WaitUntil([&] {
    const auto found = WindowsOf(ProcessOf(dialog), L"#32770", dialog);
    box = found.empty() ? nullptr : found.front();
    return box != nullptr;
  });
  return box;
}

}  // namespace veyla::win32::testing
