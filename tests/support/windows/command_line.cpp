/*
 * Converts between UTF-8 and UTF-16 with the Win32 conversion calls, builds a quoted command line,
 * and locates a program in the running executable's folder. WindowsCommandLine converts the
 * program and each argument to UTF-16, passes each through AppendQuoted, and joins them with
 * single spaces.
 */
#include "support/windows_command_line.h"

#include <windows.h>

#include <filesystem>

namespace veyla::testing {

namespace {

// An argument that needs no quotes stays as it is. Otherwise it goes in double quotes, where a
// run of backslashes is doubled when a quote follows it (the argument's own, escaped as \",
// or the closing one) and left alone elsewhere.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
  // An empty argument is quoted as well, so it survives as "" instead of vanishing.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      // For the argument a\"b, the single backslash before the quote becomes three, then the quote
      // follows, giving a\\\"b inside the quotes.
      line.append(backslashes * 2 + 1, L'\\');
    } else {
      line.append(backslashes, L'\\');
    }
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

}  // namespace

std::wstring WideFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = static_cast<int>(utf8.size());
  // The first call, with no buffer, returns the needed length in UTF-16 units; the second fills a
  // string of exactly that size.
  std::wstring wide(static_cast<std::size_t>(
                        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0)),
                    L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(),
                        static_cast<int>(wide.size()));
  return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  std::string utf8(static_cast<std::size_t>(::WideCharToMultiByte(
                       CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr)),
                   '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(),
                        static_cast<int>(utf8.size()), nullptr, nullptr);
  return utf8;
}

std::wstring WindowsCommandLine(const std::string& program,
                                const std::vector<std::string>& arguments) {
  std::wstring line;
  AppendQuoted(line, WideFromUtf8(program));
  for (const std::string& argument : arguments) {
    line += L' ';
    AppendQuoted(line, WideFromUtf8(argument));
  }
  return line;
}

std::string ProgramBesideThisOne(std::string_view fileName) {
  std::wstring self(MAX_PATH, L'\0');
  for (;;) {
    // GetModuleFileNameW returns the full buffer size when the path was cut short, so the buffer
    // doubles until the returned length is smaller than it.
    const DWORD length = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (length < self.size()) {
      self.resize(length);
      break;
    }
    self.resize(self.size() * 2);
  }
  const std::filesystem::path folder = std::filesystem::path(self).parent_path();
  return Utf8FromWide((folder / WideFromUtf8(fileName)).native());
}

}  // namespace veyla::testing
