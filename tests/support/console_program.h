#pragma once
// A program run in a console window of its own, as someone at the keyboard runs it: the test
// types keys into that console and reads what the console shows. Windows only.
//
// The test process attaches to the program's console for the session (a process has one
// console at a time) and ignores Ctrl-C meanwhile, so that a Ctrl-C typed for the program
// does not end the test. Under Wine a console window needs a display: such tests run through
// scripts/wine-run.sh --display.

#include <windows.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace veyla::testing {

class ConsoleProgram {
 public:
  enum class Streams {
    kConsole,     // standard input, output and error are the console, as when run by hand
    kOutputPipe,  // standard output and error go to a pipe that Output() reads; standard
                  // input is the null device, so only what the program reads from the
                  // console itself is typed
  };

  // Starts `program` with `arguments` (UTF-8) in a new console. Throws when it cannot be
  // started.
  ConsoleProgram(const std::string& program, const std::vector<std::string>& arguments,
                 Streams streams);
  ConsoleProgram(const ConsoleProgram&) = delete;
  ConsoleProgram& operator=(const ConsoleProgram&) = delete;
  // Ends the program if it still runs, and leaves its console.
  ~ConsoleProgram();

  // Everything the console's screen buffer shows, row after row, as UTF-8.
  std::string Screen() const;
  // Waits up to `patience` until the screen shows `text`; whether it did.
  bool WaitForScreen(std::string_view text, std::chrono::milliseconds patience) const;

  // Types `keys` (UTF-8) as key presses: "\r" is Enter, "\b" Backspace, "\x03" Ctrl-C.
  void Type(std::string_view keys) const;

  // Waits up to `patience` for the program to end: its exit code, or -1 when it had to be
  // ended.
  int Wait(std::chrono::milliseconds patience);

  // What the program wrote to its standard output and error (kOutputPipe), once it has ended.
  std::string Output();

 private:
  PROCESS_INFORMATION process_{};
  HANDLE outputRead_ = nullptr;
  HANDLE input_ = nullptr;   // the program's console input, once attached
  HANDLE screen_ = nullptr;  // its screen buffer
  bool ended_ = false;
};

}  // namespace veyla::testing
