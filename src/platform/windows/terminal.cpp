#include "platform/terminal.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <string>

#include "platform/windows/system_error.h"
#include "platform/windows/unique_handle.h"
#include "platform/windows/wide_text.h"

namespace veyla::platform {

namespace {

using windows::LastError;
using windows::UniqueHandle;

// A longer line is no password anyone typed.
constexpr std::size_t kMaximumLine = std::size_t{64} * 1024;

// The console input and the mode to give back to it. A console control event (Ctrl-C,
// Ctrl-Break, the window closing) is handled on a thread of its own while the read waits; its
// handler gives the mode back at once, because the process's own handling of the event,
// which runs next, may end the process.
std::atomic<HANDLE> gConsoleToRestore{nullptr};
std::atomic<DWORD> gSavedMode{0};
std::atomic<bool> gInterrupted{false};

void RestoreMode() {
  const HANDLE console = gConsoleToRestore.exchange(nullptr);
  if (console != nullptr) ::SetConsoleMode(console, gSavedMode.load());
}

BOOL WINAPI NoteControlEvent(DWORD) {
  RestoreMode();
  gInterrupted = true;
  return FALSE;  // on to the process's own handling of the event
}

// Echo off for its lifetime, with the control-event handler in place.
class QuietConsole {
 public:
  QuietConsole(HANDLE console, DWORD saved) {
    gInterrupted = false;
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

UniqueHandle OpenConsole(const wchar_t* name) {
  return UniqueHandle(::CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                    nullptr));
}

void Say(HANDLE console, std::string_view text) {
  const std::wstring wide = windows::Utf16FromUtf8(text);
  DWORD written = 0;
  ::WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

enum class LineEnd { Complete, Interrupted, EndOfInput, TooLong };

// Reads typed characters up to the end of the line. A console in line mode ends a line with
// "\r\n"; the line is complete once the "\n" is read, so that no part of its end is left for
// the next prompt to find.
Result<LineEnd> ReadLine(HANDLE console, std::wstring& line) {
  std::array<wchar_t, 256> chunk{};
  for (;;) {
    DWORD got = 0;
    const BOOL read = ::ReadConsoleW(console, chunk.data(), static_cast<DWORD>(chunk.size()),
                                     &got, nullptr);
    if (gInterrupted) return LineEnd::Interrupted;
    if (!read) {
      if (::GetLastError() == ERROR_OPERATION_ABORTED) continue;
      return LastError("read terminal");
    }
    if (got == 0) return LineEnd::EndOfInput;
    for (DWORD i = 0; i < got; ++i) {
      const wchar_t c = chunk[i];
      if (c == L'\n') return LineEnd::Complete;
      if (c == L'\r') continue;
      if (c == L'\x1A' && line.empty()) return LineEnd::EndOfInput;
      line.push_back(c);
    }
    if (line.size() >= kMaximumLine) return LineEnd::TooLong;
  }
}

}  // namespace

Result<std::string> ReadSecretLine(std::string_view prompt) {
  const UniqueHandle input = OpenConsole(L"CONIN$");
  if (!input.IsOpen()) return LastError("open terminal");
  const UniqueHandle output = OpenConsole(L"CONOUT$");
  if (!output.IsOpen()) return LastError("open terminal");
  DWORD saved = 0;
  if (!::GetConsoleMode(input.Get(), &saved)) return LastError("open terminal");

  std::wstring line;
  Result<LineEnd> end = LineEnd::Complete;
  {
    QuietConsole quiet(input.Get(), saved);
    const DWORD noEcho =
        (saved | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~DWORD{ENABLE_ECHO_INPUT};
    if (!::SetConsoleMode(input.Get(), noEcho)) return LastError("set terminal");
    Say(output.Get(), prompt);
    end = ReadLine(input.Get(), line);
  }
  Say(output.Get(), "\r\n");
  if (!end) return end.error();
  switch (end.value()) {
    case LineEnd::Complete:
      return windows::Utf8FromUtf16(line);
    case LineEnd::Interrupted:
      return Error{ErrorKind::Io, EINTR, "read terminal"};
    case LineEnd::EndOfInput:
    case LineEnd::TooLong:
      break;
  }
  return Error{ErrorKind::Io, EIO, "read terminal"};
}

}  // namespace veyla::platform
