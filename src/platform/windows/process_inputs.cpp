/*
 * Gives the program's arguments and environment variables as UTF-8, read through the
 * wide-character Windows calls.
 */
#include "platform/process_inputs.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/windows/wide_text.h"

namespace veyla::platform {

// argc and argv go unused; the UTF-16 command line is split instead, skipping index 0, the program
// name.
std::vector<std::string> ProgramArguments(int, char**) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return {};
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(windows::Utf8FromUtf16(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

std::optional<std::string> EnvironmentVariable(const char* name) {
  const std::wstring wideName = windows::Utf16FromUtf8(name);
  std::wstring value(64, L'\0');
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    const DWORD length = ::GetEnvironmentVariableW(wideName.c_str(), value.data(),
                                                   static_cast<DWORD>(value.size()));
    if (length == 0 && ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    // A length below the buffer's size is the value's own length, without its zero (0 for an empty
    // variable); otherwise it is the size needed, and the loop tries again.
    if (length < value.size()) {
      value.resize(length);
      return windows::Utf8FromUtf16(value);
    }
    value.resize(length);  // the size needed, with the terminating zero
  }
}

}  // namespace veyla::platform
