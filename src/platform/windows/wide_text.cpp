// Everything Windows keeps as UTF-16 and the program takes as UTF-8: texts, file names, the
// command line and the environment.

#include "platform/windows/wide_text.h"

// clang-format off
// shellapi.h needs windows.h before it.
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <climits>
#include <stdexcept>

#include "platform/file_name.h"
#include "platform/process_inputs.h"

namespace veyla::platform {

namespace windows {

namespace {

// The Windows conversion functions count in int; longer texts go through in pieces cut where
// no character is split.
constexpr std::size_t kPiece = std::size_t{1} << 30;

// Longer texts end at kPiece, stepped back over continuation bytes (10xxxxxx) so a piece stops
// just before a lead byte: with continuation bytes at kPiece and kPiece-1, the end is kPiece-2.
std::size_t Utf8PieceEnd(std::string_view utf8) {
  if (utf8.size() <= kPiece) return utf8.size();
  std::size_t end = kPiece;
  while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  return end;
}

// A low surrogate at kPiece has its high half at kPiece-1, so the piece ends one unit earlier and
// the pair goes whole into the next piece.
std::size_t Utf16PieceEnd(std::wstring_view utf16) {
  if (utf16.size() <= kPiece) return utf16.size();
  const bool splitsPair = utf16[kPiece] >= 0xDC00 && utf16[kPiece] <= 0xDFFF;
  return splitsPair ? kPiece - 1 : kPiece;
}

// The first call counts the UTF-16 units; the string grows by that and the second call fills the
// new tail, keeping earlier pieces. A count of zero or less throws.
void AppendUtf16(std::wstring& out, std::string_view utf8) {
  const int inLength = static_cast<int>(utf8.size());
  const int needed = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), inLength, nullptr, 0);
  if (needed <= 0) throw std::runtime_error("MultiByteToWideChar");
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(needed));
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), inLength, out.data() + start, needed);
}

void AppendUtf8(std::string& out, std::wstring_view utf16) {
  const int inLength = static_cast<int>(utf16.size());
  const int needed =
      ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), inLength, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) throw std::runtime_error("WideCharToMultiByte");
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(needed));
  ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), inLength, out.data() + start, needed, nullptr,
                        nullptr);
}

}  // namespace

std::wstring Utf16FromUtf8(std::string_view utf8) {
  std::wstring out;
  // Pieces of at most kPiece units keep each length within the int the Windows call takes; empty
  // input gives an empty string.
  while (!utf8.empty()) {
    const std::size_t end = Utf8PieceEnd(utf8);
    AppendUtf16(out, utf8.substr(0, end));
    utf8.remove_prefix(end);
  }
  return out;
}

std::string Utf8FromUtf16(std::wstring_view utf16) {
  std::string out;
  while (!utf16.empty()) {
    const std::size_t end = Utf16PieceEnd(utf16);
    AppendUtf8(out, utf16.substr(0, end));
    utf16.remove_prefix(end);
  }
  return out;
}

}  // namespace windows

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(windows::Utf16FromUtf8(utf8));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  return windows::Utf8FromUtf16(path.native());
}

// argc and argv go unused: the arguments come from the wide command line without element 0, the
// program name, and a parse failure gives an empty list.
std::vector<std::string> ProgramArguments(int, char**) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return {};
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(windows::Utf8FromUtf16(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

// A value that fits returns its length without the terminator, under the buffer size; otherwise
// the size needed, and the loop grows the buffer and retries. A 100-unit value first returns 101,
// then 100.
std::optional<std::string> EnvironmentVariable(const char* name) {
  const std::wstring wideName = windows::Utf16FromUtf8(name);
  std::wstring value(64, L'\0');
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    const DWORD length =
        ::GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
    // The last error was cleared before the call, so zero from an existing empty variable is not
    // taken as not found; such a value comes back as an empty string.
    if (length == 0 && ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    if (length < value.size()) {
      value.resize(length);
      return windows::Utf8FromUtf16(value);
    }
    value.resize(length);  // the size needed, with the terminating zero
  }
}

}  // namespace veyla::platform
