// Asks for a secret line in its console, as veyla-cli --ask-password does, for the console
// tests. Writes "ok:LINE" or "error:WHY" to standard output. Exit code: 0 when the console's
// input mode is the one it started with again afterwards, 3 when that holds and the
// program's own Ctrl-C handler ran, 90 when the console had no echo to begin with, 91 when
// the mode was not given back.

#include <windows.h>

#include <string>

#include "platform/standard_streams.h"

namespace {

volatile LONG gInterrupted = 0;

BOOL WINAPI NoteInterrupt(DWORD) {
  gInterrupted = 1;
  return TRUE;  // the program goes on
}

DWORD InputMode() {
  const HANDLE input =
      ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD mode = 0;
  ::GetConsoleMode(input, &mode);
  ::CloseHandle(input);
  return mode;
}

}  // namespace

int main() {
  ::SetConsoleCtrlHandler(NoteInterrupt, TRUE);
  const DWORD before = InputMode();
  if ((before & ENABLE_ECHO_INPUT) == 0) return 90;
  auto line = veyla::platform::ReadSecretLine("Password: ");
  const std::string said = line.ok() ? "ok:" + line.value() : "error:" + line.error().Describe();
  (void)veyla::platform::WriteStandardOutput(said);
  if (InputMode() != before) return 91;
  return gInterrupted != 0 ? 3 : 0;
}
