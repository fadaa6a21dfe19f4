// The window program (veyla.exe): start-up, the message loop, shut-down.

// clang-format off
// The system's other headers need windows.h before them.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
// clang-format on

#include "app/win32/program.h"
#include "app/win32/program_folder.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Relative file names typed into the file-name box resolve against the program's folder.
  // Where that fails they resolve against the folder the program was started in.
  veyla::win32::MakeProgramFolderTheWorkingFolder();

  // The file dialog and the picture decoders are COM components of this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  veyla::win32::Program program(veyla::win32::ProgramDefaultHooks());
  const int exitCode = program.Run();
  if (SUCCEEDED(com)) {
    CoUninitialize();
  }
  return exitCode;
}
