/*
 * Starts a program in a console of its own and drives it as a person would. The test process
 * attaches to that console, types key events into its input buffer, and reads characters back from
 * its screen buffer. Optionally, standard output and error go to one pipe and input comes from
 * NUL. Wait bounds the run and terminates the program after the patience; the destructor waits
 * zero milliseconds if nothing else did, then detaches and closes every handle.
 */
#include "support/console_program.h"

#include <stdexcept>
#include <thread>

#include "support/windows_command_line.h"

namespace veyla::testing {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(50);

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + " failed, error " + std::to_string(::GetLastError()));
}

HANDLE OpenConsole(const wchar_t* name) {
  const HANDLE handle = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) Fail("opening the program's console");
  return handle;
}

// Builds one key press or release. Carriage return, backspace and Ctrl-C get their virtual keys
// and Ctrl state; any other character goes as VK_PACKET carrying just the character.
INPUT_RECORD Key(wchar_t c, bool down) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  key.bKeyDown = down;
  key.wRepeatCount = 1;
  key.uChar.UnicodeChar = c;
  switch (c) {
    case L'\r': key.wVirtualKeyCode = VK_RETURN; break;
    case L'\b': key.wVirtualKeyCode = VK_BACK; break;
    case L'\x03':
      key.wVirtualKeyCode = 'C';
      key.dwControlKeyState = LEFT_CTRL_PRESSED;
      break;
    default: key.wVirtualKeyCode = VK_PACKET; break;
  }
  return record;
}

// The console the program made exists once the program has opened it; attaching is retried
// until then.
void AttachTo(DWORD processId) {
  ::FreeConsole();
  // 200 tries at 50 ms give the program about ten seconds to open its console.
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (::AttachConsole(processId)) return;
    std::this_thread::sleep_for(kPollInterval);
  }
  Fail("AttachConsole");
}

}  // namespace

ConsoleProgram::ConsoleProgram(const std::string& program,
                               const std::vector<std::string>& arguments, Streams streams) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  HANDLE outputWrite = nullptr;
  HANDLE null = nullptr;
  if (streams == Streams::kOutputPipe) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // The read end stays with the test and is made non-inheritable. The 1 MiB buffer lets the
    // program write that much before blocking, since only Output reads it.
    if (!::CreatePipe(&outputRead_, &outputWrite, &inherit, 1 << 20)) Fail("CreatePipe");
    ::SetHandleInformation(outputRead_, HANDLE_FLAG_INHERIT, 0);
    null = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         OPEN_EXISTING, 0, nullptr);
    if (null == INVALID_HANDLE_VALUE) Fail("opening NUL");
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = null;
    startup.hStdOutput = outputWrite;
    startup.hStdError = outputWrite;
  }
  std::wstring commandLine = WindowsCommandLine(program, arguments);
  // Handles are inherited only when pipes were set up; CREATE_NEW_CONSOLE gives the program a
  // console separate from this process's.
  const BOOL started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr,
                                        streams == Streams::kOutputPipe, CREATE_NEW_CONSOLE,
                                        nullptr, nullptr, &startup, &process_);
  // The parent's copies of the write end and NUL close right away, so the program is the only
  // writer of the pipe.
  if (outputWrite != nullptr) ::CloseHandle(outputWrite);
  if (null != nullptr) ::CloseHandle(null);
  if (!started) Fail("starting " + program);

  // Ctrl-C typed into the program's console reaches every process attached to it.
  ::SetConsoleCtrlHandler(nullptr, TRUE);
  // Attaching first makes CONIN$ and CONOUT$ below open the program's console rather than this
  // process's own.
  AttachTo(process_.dwProcessId);
  input_ = OpenConsole(L"CONIN$");
  screen_ = OpenConsole(L"CONOUT$");
}

ConsoleProgram::~ConsoleProgram() {
  if (!ended_) Wait(std::chrono::milliseconds(0));
  if (input_ != nullptr) ::CloseHandle(input_);
  if (screen_ != nullptr) ::CloseHandle(screen_);
  ::FreeConsole();
  ::SetConsoleCtrlHandler(nullptr, FALSE);
  if (outputRead_ != nullptr) ::CloseHandle(outputRead_);
  ::CloseHandle(process_.hThread);
  ::CloseHandle(process_.hProcess);
}

std::string ConsoleProgram::Screen() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(screen_, &info)) Fail("GetConsoleScreenBufferInfo");
  // Reads every cell of the buffer, blank rows included, as one string without line breaks; an 80
  // by 300 buffer gives 24000 characters.
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  std::wstring text(cells, L' ');
  DWORD read = 0;
  if (!::ReadConsoleOutputCharacterW(screen_, text.data(), cells, COORD{0, 0}, &read)) {
    Fail("ReadConsoleOutputCharacterW");
  }
  text.resize(read);
  return Utf8FromWide(text);
}

bool ConsoleProgram::WaitForScreen(std::string_view text,
                                   std::chrono::milliseconds patience) const {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    // Polls every 50 ms; the screen is read at least once, even with zero patience.
    if (Screen().find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

void ConsoleProgram::Type(std::string_view keys) const {
  std::vector<INPUT_RECORD> records;
  // Each UTF-16 unit becomes a press then a release, all written in one call that must accept
  // every record.
  for (const wchar_t c : WideFromUtf8(keys)) {
    records.push_back(Key(c, true));
    records.push_back(Key(c, false));
  }
  DWORD written = 0;
  if (!::WriteConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()),
                            &written) ||
      written != records.size()) {
    Fail("WriteConsoleInputW");
  }
}

int ConsoleProgram::Wait(std::chrono::milliseconds patience) {
  ended_ = true;
  // The program is marked ended before the wait, so the destructor does not wait again even when
  // termination follows.
  if (::WaitForSingleObject(process_.hProcess, static_cast<DWORD>(patience.count())) !=
      WAIT_OBJECT_0) {
    ::TerminateProcess(process_.hProcess, 1);
    ::WaitForSingleObject(process_.hProcess, INFINITE);
    return -1;
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process_.hProcess, &code);
  return static_cast<int>(code);
}

std::string ConsoleProgram::Output() {
  if (!ended_) Wait(std::chrono::seconds(20));
  std::string output;
  if (outputRead_ == nullptr) return output;
  char chunk[4096];
  DWORD available = 0;
  // Reads only while data is waiting; the program has ended by now, so the loop takes what it left
  // in the pipe and never blocks on an empty one.
  while (::PeekNamedPipe(outputRead_, nullptr, 0, nullptr, &available, nullptr) &&
         available > 0) {
    DWORD got = 0;
    if (!::ReadFile(outputRead_, chunk, sizeof chunk, &got, nullptr) || got == 0) break;
    output.append(chunk, got);
  }
  return output;
}

}  // namespace veyla::testing
