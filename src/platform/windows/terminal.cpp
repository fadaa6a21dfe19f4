#include <windows.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <string>

#include "platform/native_handle.h"
#include "platform/standard_streams.h"
#include "platform/windows/system_error.h"
#include "platform/windows/wide_text.h"

namespace veyla::platform {

namespace {

using windows::LastError;

// A longer line is no password anyone typed.
constexpr std::size_t kMaximumLine = std::size_t{64} * 1024;

// The console input whose mode is to be given back, and that mode. A console control event
// (Ctrl-C, Ctrl-Break, the window closing) is handled on a thread of its own while the prompt
// waits; its handler gives the mode back at once, because the process's own handling of the
// event, which runs next, may end the process, and then wakes the waiting prompt.
std::atomic<HANDLE> gConsoleToRestore{nullptr};
std::atomic<DWORD> gSavedMode{0};
std::atomic<bool> gInterrupted{false};

// Signalled by a control event; made once and never closed, so that a handler still running
// after the prompt has ended never meets a closed handle.
HANDLE InterruptEvent() {
  static const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

void RestoreMode() {
  const HANDLE console = gConsoleToRestore.exchange(nullptr);
  if (console != nullptr) ::SetConsoleMode(console, gSavedMode.load());
}

BOOL WINAPI NoteControlEvent(DWORD) {
  RestoreMode();
  gInterrupted = true;
  ::SetEvent(InterruptEvent());
  return FALSE;  // on to the process's own handling of the event
}

// The console without echo and without its own line editing for its lifetime, with the
// control-event handler in place; the saved mode comes back on every way out.
class QuietConsole {
 public:
  QuietConsole(HANDLE console, DWORD saved) {
    gInterrupted = false;
    ::ResetEvent(InterruptEvent());
    gSavedMode = saved;
    gConsoleToRestore = console;
    ::SetConsoleCtrlHandler(NoteControlEvent, TRUE);
  }
  QuietConsole(const QuietConsole&) = delete;
  QuietConsole& operator=(const QuietConsole&) = delete;
  ~QuietConsole() {
    ::SetConsoleCtrlHandler(NoteControlEvent, FALSE);
    RestoreMode();
  }
};

UniqueNativeHandle OpenConsole(const wchar_t* name) {
  return UniqueNativeHandle(::CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
}

void Say(HANDLE console, std::string_view text) {
  const std::wstring wide = windows::Utf16FromUtf8(text);
  DWORD written = 0;
  ::WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

enum class LineEnd { Open, Complete, Interrupted, EndOfInput, TooLong };

// Takes one typed character into the line: Enter ends it, Backspace takes back the last
// character (both halves of a surrogate pair), Ctrl-Z on an empty line ends the input, other
// control characters but Tab are dropped.
LineEnd Take(wchar_t c, std::wstring& line) {
  if (c == L'\r' || c == L'\n') return LineEnd::Complete;
  if (c == L'\b') {
    if (!line.empty()) line.pop_back();
    if (!line.empty() && line.back() >= 0xD800 && line.back() <= 0xDBFF) line.pop_back();
    return LineEnd::Open;
  }
  if (c == L'\x1A' && line.empty()) return LineEnd::EndOfInput;
  if (c < L' ' && c != L'\t') return LineEnd::Open;
  line.push_back(c);
  return line.size() >= kMaximumLine ? LineEnd::TooLong : LineEnd::Open;
}

// Reads key presses up to the end of the line. The wait covers the interrupt event too, so a
// control event ends it even where the system does not cut a blocked console read short.
Result<LineEnd> ReadLine(HANDLE console, std::wstring& line) {
  const std::array<HANDLE, 2> waitFor = {console, InterruptEvent()};
  for (;;) {
    const DWORD woken = ::WaitForMultipleObjects(static_cast<DWORD>(waitFor.size()), waitFor.data(),
                                                 FALSE, INFINITE);
    if (gInterrupted) return LineEnd::Interrupted;
    if (woken != WAIT_OBJECT_0) return LastError("read terminal");
    std::array<INPUT_RECORD, 64> records{};
    DWORD count = 0;
    if (!::ReadConsoleInputW(console, records.data(), static_cast<DWORD>(records.size()), &count)) {
      return LastError("read terminal");
    }
    for (DWORD i = 0; i < count; ++i) {
      if (records[i].EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
      if (!key.bKeyDown || key.uChar.UnicodeChar == 0) continue;
      for (WORD repeat = 0; repeat < key.wRepeatCount; ++repeat) {
        const LineEnd end = Take(key.uChar.UnicodeChar, line);
        if (end != LineEnd::Open) return end;
      }
    }
  }
}

}  // namespace

Result<std::string> ReadSecretLine(std::string_view prompt) {
  const UniqueNativeHandle input = OpenConsole(L"CONIN$");
  if (!input.IsOpen()) return LastError("open terminal");
  const UniqueNativeHandle output = OpenConsole(L"CONOUT$");
  if (!output.IsOpen()) return LastError("open terminal");
  DWORD saved = 0;
  if (!::GetConsoleMode(input.Get(), &saved)) return LastError("open terminal");

  std::wstring line;
  Result<LineEnd> end = LineEnd::Open;
  {
    QuietConsole quiet(input.Get(), saved);
    // Ctrl-C stays a control event; the line is edited here, so nothing typed is shown.
    const DWORD keys =
        (saved | ENABLE_PROCESSED_INPUT) & ~DWORD{ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT};
    if (!::SetConsoleMode(input.Get(), keys)) return LastError("set terminal");
    // What was typed before the prompt was typed with echo on: it is no secret.
    ::FlushConsoleInputBuffer(input.Get());
    Say(output.Get(), prompt);
    end = ReadLine(input.Get(), line);
  }
  Say(output.Get(), "\r\n");
  if (!end) return end.error();
  switch (end.value()) {
    case LineEnd::Complete:
      return windows::Utf8FromUtf16(line);
    case LineEnd::Interrupted:
      return ErrorFromErrno("read terminal", EINTR);
    case LineEnd::Open:
    case LineEnd::EndOfInput:
    case LineEnd::TooLong:
      break;
  }
  return ErrorFromErrno("read terminal", EIO);
}

}  // namespace veyla::platform
