// The window program (veyla.exe): the command line, start-up, the message loop, shut-down.

// clang-format off
// The system's other headers need windows.h before them.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
// clang-format on

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "app/shell/command_line.h"
#include "app/shell/control_table.h"
#include "app/shell/program.h"
#include "app/win32/win32_toolkit.h"
#include "platform/process_inputs.h"
#include "platform/standard_streams.h"
#include "platform/windows/wide_text.h"

namespace {

using veyla::shell::CommandLine;
using veyla::shell::ShowHelp;
using veyla::shell::ShowVersion;
using veyla::shell::StartWindow;
using veyla::shell::UsageError;

// A program of the window subsystem has no console: what it has to say goes to its standard
// output or error where it was started with one (redirected, or a pipe), and otherwise into a
// message box, where someone who started it from Explorer, a shortcut or the Run box sees it.
bool HasStream(DWORD stream) {
  const HANDLE handle = GetStdHandle(stream);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

void ShowTextBox(std::string_view utf8, UINT icon) {
  const std::wstring text = veyla::platform::windows::Utf16FromUtf8(utf8);
  const std::wstring title = veyla::platform::windows::Utf16FromUtf8(veyla::shell::kWindowTitle);
  MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | icon | MB_SETFOREGROUND);
}

// The help or the version: on standard output when the program was given one, otherwise in
// a message box.
int ShowInformation(std::string_view text) {
  if (!HasStream(STD_OUTPUT_HANDLE)) {
    ShowTextBox(text, MB_ICONINFORMATION);
    return 0;
  }
  return veyla::platform::WriteStandardOutput(text) ? 0 : 1;  // 1: the text could not be written
}

int RefuseCommandLine(const UsageError& error) {
  const std::string text = "veyla: " + error.message + "\nTry 'veyla --help'.\n";
  if (HasStream(STD_ERROR_HANDLE)) {
    veyla::platform::WriteStandardError(text);
  } else {
    ShowTextBox(text, MB_ICONERROR);
  }
  return veyla::shell::kExitUsage;
}

int RunWindow(const StartWindow& start) {
  veyla::win32::Win32Toolkit toolkit;
  // Taken before the working folder changes below, so a relative FILE names what the user meant.
  std::optional<std::filesystem::path> picture;
  if (start.picture) {
    std::error_code unknown;
    picture = veyla::shell::PicturePathFromArgument(*start.picture,
                                                    std::filesystem::current_path(unknown));
  }
  // Relative file names typed into the file-name box resolve against the program's folder.
  // Where that fails they resolve against the folder the program was started in.
  veyla::shell::EnterProgramFolder(toolkit);

  // The file dialog and the picture decoders are COM components of this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  veyla::shell::Program program(toolkit, veyla::shell::ProgramDefaultHooks());
  const int exitCode = program.Run(picture);
  if (SUCCEEDED(com)) {
    CoUninitialize();
  }
  return exitCode;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // The arguments as UTF-8, split from the system's UTF-16 command line by its own rules.
  const std::vector<std::string> arguments = veyla::platform::ProgramArguments(0, nullptr);
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  const CommandLine commandLine = veyla::shell::ParseCommandLine(views);
  if (std::holds_alternative<ShowHelp>(commandLine)) {
    return ShowInformation(veyla::shell::HelpText());
  }
  if (std::holds_alternative<ShowVersion>(commandLine)) {
    return ShowInformation(veyla::shell::VersionText());
  }
  if (const auto* error = std::get_if<UsageError>(&commandLine)) {
    return RefuseCommandLine(*error);
  }
  return RunWindow(std::get<StartWindow>(commandLine));
}
