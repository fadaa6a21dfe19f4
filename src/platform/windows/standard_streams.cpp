#include "platform/standard_streams.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <string>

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

// A console shows UTF-16 text: the bytes are taken for UTF-8 and converted. Anything else
// gets the bytes as they are.
Result<void> WriteTo(DWORD stream, std::span<const std::uint8_t> bytes) {
  const HANDLE handle = ::GetStdHandle(stream);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    return windows::ErrorFromWindows("write", ERROR_INVALID_HANDLE);
  }
  if (!IsConsole(handle)) return WriteAll(handle, bytes, "write");
  const std::wstring text = windows::Utf16FromUtf8(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  std::wstring_view left = text;
  while (!left.empty()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min<std::size_t>(left.size(), 16384));
    if (!::WriteConsoleW(handle, left.data(), count, &written, nullptr)) return LastError("write");
    if (written == 0) return ErrorFromErrno("write", EIO);
    left.remove_prefix(written);
  }
  return {};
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

}  // namespace veyla::platform
