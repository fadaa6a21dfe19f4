#include "platform/standard_streams.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <limits>
#include <string>

#include "platform/native_handle.h"
#include "platform/read_loops.h"
#include "platform/windows/system_error.h"
#include "platform/windows/wide_text.h"

namespace veyla::platform {

namespace {

using windows::LastError;

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

// A console hands out typed lines as UTF-16 ending in "\r\n"; they become UTF-8 ending in
// "\n", as on a POSIX terminal. A line that begins with Ctrl-Z ends the input.
Result<ByteString> ReadConsoleInput(HANDLE console) {
  std::wstring typed;
  std::array<wchar_t, 4096> chunk{};
  bool lineStart = true;
  for (;;) {
    DWORD got = 0;
    if (!::ReadConsoleW(console, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) {
      return LastError("read");
    }
    if (got == 0) break;
    const std::wstring_view piece(chunk.data(), got);
    if (lineStart && piece.front() == L'\x1A') break;
    typed.append(piece);
    lineStart = piece.back() == L'\n';
  }
  std::string text = windows::Utf8FromUtf16(typed);
  std::string lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines.push_back(text[i]);
  }
  return ByteString(lines.begin(), lines.end());
}

// Writes UTF-8 text to a console, which shows UTF-16.
Result<void> WriteToConsole(HANDLE console, std::string_view utf8) {
  const std::wstring text = windows::Utf16FromUtf8(utf8);
  std::wstring_view left = text;
  while (!left.empty()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min<std::size_t>(left.size(), 16384));
    if (!::WriteConsoleW(console, left.data(), count, &written, nullptr)) return LastError("write");
    if (written == 0) return ErrorFromErrno("write", EIO);
    left.remove_prefix(written);
  }
  return {};
}

// A console shows UTF-16 text: the bytes are taken for UTF-8 and converted. Anything else
// gets the bytes as they are.
Result<void> WriteTo(DWORD stream, std::span<const std::uint8_t> bytes) {
  const HANDLE handle = ::GetStdHandle(stream);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    return windows::ErrorFromWindows("write", ERROR_INVALID_HANDLE);
  }
  if (!IsConsole(handle)) return WriteAll(handle, bytes, "write");
  return WriteToConsole(
      handle, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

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

void EnsureStandardStreamsOpen() {
  // Windows never gives a standard stream's handle to a file opened later. A missing standard
  // input is given the null device, so reading it meets the end at once; so is a missing
  // standard error, whose writes have nowhere to be reported. A missing standard output stays
  // missing: writing to it fails (EBADF) and is reported rather than lost.
  for (const DWORD stream : {STD_INPUT_HANDLE, STD_ERROR_HANDLE}) {
    const HANDLE handle = ::GetStdHandle(stream);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) continue;
    const DWORD access = stream == STD_INPUT_HANDLE ? GENERIC_READ : GENERIC_WRITE;
    const HANDLE null = ::CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (null != INVALID_HANDLE_VALUE) ::SetStdHandle(stream, null);
  }
}

std::string_view EndOfInputKeys() {
  return "Ctrl-Z, Enter";
}

bool StandardInputIsTerminal() {
  return IsConsole(::GetStdHandle(STD_INPUT_HANDLE));
}

bool StandardErrorIsTerminal() {
  return IsConsole(::GetStdHandle(STD_ERROR_HANDLE));
}

Result<ByteString> ReadStandardInput(std::size_t limit) {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return ByteString{};
  if (IsConsole(input)) {
    auto typed = ReadConsoleInput(input);
    if (typed && typed.value().size() > limit) return Error{ErrorKind::FileTooLarge, 0, "read"};
    return typed;
  }
  return ReadToEndAtMost(input, limit);
}

Result<void> WriteStandardOutput(std::span<const std::uint8_t> bytes) {
  return WriteTo(STD_OUTPUT_HANDLE, bytes);
}

Result<void> WriteStandardOutput(std::string_view text) {
  return WriteTo(STD_OUTPUT_HANDLE, BytesOf(text));
}

void WriteStandardError(std::string_view text) {
  (void)WriteTo(STD_ERROR_HANDLE, BytesOf(text));
}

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
    (void)WriteToConsole(output.Get(), prompt);
    end = ReadLine(input.Get(), line);
  }
  (void)WriteToConsole(output.Get(), "\r\n");
  if (!end) return end.error();
  if (end.value() == LineEnd::Complete) return windows::Utf8FromUtf16(line);
  // A line that never ended (the input's end, a line too long) is a failure of the terminal.
  return ErrorFromErrno("read terminal", end.value() == LineEnd::Interrupted ? EINTR : EIO);
}

}  // namespace veyla::platform
