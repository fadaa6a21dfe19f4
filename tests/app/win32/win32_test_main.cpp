// The Win32 window tests: one apartment-threaded COM thread with Common Controls 6, as in the
// program.

// clang-format off
// The system's other headers need windows.h before them.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
// clang-format on

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  const int result = RUN_ALL_TESTS();
  CoUninitialize();
  return result;
}
