// The window program (veyla.exe): start-up, the message loop, shut-down.

// clang-format off
// The system's other headers need windows.h before them.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
// clang-format on

#include "app/shell/program.h"
#include "app/win32/win32_toolkit.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  veyla::win32::Win32Toolkit toolkit;
  // Relative file names typed into the file-name box resolve against the program's folder.
  // Where that fails they resolve against the folder the program was started in.
  veyla::shell::EnterProgramFolder(toolkit);

  // The file dialog and the picture decoders are COM components of this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  veyla::shell::Program program(toolkit, veyla::shell::ProgramDefaultHooks());
  const int exitCode = program.Run();
  if (SUCCEEDED(com)) {
    CoUninitialize();
  }
  return exitCode;
}
