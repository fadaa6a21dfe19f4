/*
 * Starts the command-line program on Windows with its three standard streams on anonymous pipes,
 * and collects its output and exit status. Spawn makes the pipes, the quoted command line and an
 * environment block without VEYLA_PASSWORD. RunCli then feeds input and drains both outputs on
 * threads while it waits. BackgroundCli keeps the handles so a test can watch standard error
 * before Wait gathers the rest. Waits end after twenty seconds by terminating the program.
 */
#include "support/cli_runner.h"

#include <windows.h>

#include <array>
#include <chrono>
#include <cwctype>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

#include "support/windows_command_line.h"

namespace veyla::testing {

const char* CliPath() {
  static const std::string path = ProgramBesideThisOne("veyla-cli.exe");
  return path.c_str();
}

namespace {

constexpr auto kPatience = std::chrono::seconds(20);

[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string(what) + " failed, error " +
                           std::to_string(::GetLastError()));
}

// Move-only owner of a Win32 handle; null means empty, and Release gives the handle up without
// closing it.
class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
  Handle(Handle&& other) noexcept : handle_(other.Release()) {}
  Handle& operator=(Handle&& other) noexcept {
    Close();
    handle_ = other.Release();
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }

  HANDLE get() const { return handle_; }
  HANDLE Release() { return std::exchange(handle_, nullptr); }
  void Close() {
    if (handle_ != nullptr) ::CloseHandle(Release());
  }

 private:
  HANDLE handle_;
};

struct Pipe {
  Handle read;
  Handle write;
};

// A pipe whose end `childEnd` ("read" or "write") the program inherits.
Pipe MakePipe(bool childReads) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!::CreatePipe(&read, &write, &inherit, 1 << 16)) Fail("CreatePipe");
  Pipe pipe{Handle(read), Handle(write)};
  ::SetHandleInformation(childReads ? pipe.write.get() : pipe.read.get(), HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

// The test's environment without VEYLA_PASSWORD (Windows compares names without case), with
// `added` after it, as the block CreateProcessW takes.
std::wstring EnvironmentBlock(const Environment& added) {
  std::wstring block;
  const LPWCH strings = ::GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    const std::wstring_view view(entry);
    const std::wstring_view prefix = L"VEYLA_PASSWORD=";
    // Only the first prefix-length characters are compared, without case, so "veyla_password=x" is
    // dropped while "VEYLA_PASSWORDS=x" is kept, because the fifteenth character differs.
    const bool isPassword =
        view.size() >= prefix.size() &&
        ::CompareStringOrdinal(view.data(), static_cast<int>(prefix.size()), prefix.data(),
                               static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
    if (isPassword) continue;
    block.append(view);
    block.push_back(L'\0');
  }
  ::FreeEnvironmentStringsW(strings);
  // Added entries follow the inherited ones; no inherited entry is removed for them.
  for (const auto& [name, value] : added) {
    block += WideFromUtf8(name + "=" + value);
    block.push_back(L'\0');
  }
  block.push_back(L'\0');
  return block;
}

// Stops when ReadFile fails or reads nothing. On an anonymous pipe that happens once every write
// end has closed, which is how the child's exit ends the loop.
void ReadAll(HANDLE from, std::string& into) {
  std::array<char, 65536> chunk{};
  DWORD got = 0;
  while (::ReadFile(from, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) &&
         got > 0) {
    into.append(chunk.data(), got);
  }
}

// Writes at most 64 KiB per call and returns quietly on a failed or empty write, such as after the
// child exits and breaks the pipe; input not yet sent is dropped.
void WriteAll(HANDLE to, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 65536));
    if (!::WriteFile(to, bytes.data(), count, &written, nullptr) || written == 0) return;
    bytes.remove_prefix(written);
  }
}

// The program started with its three standard streams on pipes; the test keeps the other
// ends. It runs without a console (DETACHED_PROCESS), as a POSIX one runs without a
// controlling terminal: a prompt fails instead of waiting for a console nobody sees.
struct Spawned {
  Handle process;
  Handle input;
  Handle output;
  Handle errors;
};

Spawned Spawn(const std::vector<std::string>& arguments, const CliOptions& options) {
  // These options only work on POSIX, so asking for them here throws instead of ignoring them.
  if (options.asOrdinaryUser || options.fileSizeLimit >= 0 || options.addressSpaceLimit >= 0 ||
      options.output != Output::Captured || options.brokenPipeIgnored) {
    throw std::logic_error(
        "a user change, resource limits and output sinks are for POSIX systems only");
  }
  Pipe in = MakePipe(true);
  Pipe out = MakePipe(false);
  Pipe err = MakePipe(false);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.read.get();
  startup.hStdOutput = out.write.get();
  // With closeStandardError the child gets no standard error handle, and its error pipe just
  // reports the end.
  startup.hStdError = options.closeStandardError ? nullptr : err.write.get();
  std::wstring commandLine =
      WindowsCommandLine(options.program.empty() ? CliPath() : options.program, arguments);
  std::wstring environment = EnvironmentBlock(options.environment);
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT | DETACHED_PROCESS, environment.data(), nullptr,
                        &startup, &process)) {
    Fail("CreateProcessW");
  }
  ::CloseHandle(process.hThread);
  // The program's ends close here, so its exit ends the reads.
  return {Handle(process.hProcess), std::move(in.write), std::move(out.read), std::move(err.read)};
}

DWORD PatienceMs() {
  return static_cast<DWORD>(
      std::chrono::duration_cast<std::chrono::milliseconds>(kPatience).count());
}

// Waits for the end (ending the program after the patience); its exit status, or -1 when it
// had to be ended.
int WaitForExit(HANDLE process) {
  const bool ended = ::WaitForSingleObject(process, PatienceMs()) == WAIT_OBJECT_0;
  if (!ended) {
    ::TerminateProcess(process, 1);
    ::WaitForSingleObject(process, INFINITE);
    return -1;
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process, &code);
  return static_cast<int>(code);
}

}  // namespace

CliRun RunCli(const std::vector<std::string>& arguments, const CliOptions& options) {
  Spawned child = Spawn(arguments, options);
  CliRun run;
  // Input is written on its own thread, then its handle closes so the child sees the end of input.
  // Writing inline could block on a full pipe while the child blocks on output nobody reads.
  std::thread feeder([&child, &options] {
    WriteAll(child.input.get(), options.input);
    child.input.Close();
  });
  std::thread errors([&child, &run] { ReadAll(child.errors.get(), run.err); });
  std::thread output([&child, &run] { ReadAll(child.output.get(), run.out); });
  // The wait runs while all three threads move data; the joins come after it, since the child's
  // exit closes its pipe ends.
  run.status = WaitForExit(child.process.get());
  feeder.join();
  errors.join();
  output.join();
  return run;
}

BackgroundCli::BackgroundCli(const std::vector<std::string>& arguments, const CliOptions& options) {
  // Only environment and program carry over; the other options keep their defaults, so Spawn's
  // POSIX-only check cannot fire.
  CliOptions background;
  background.environment = options.environment;
  background.program = options.program;
  Spawned child = Spawn(arguments, background);
  // The handles leave their owners so they outlive this constructor. The input write end stays
  // behind and closes here, so the program sees end of input at once.
  process_ = child.process.Release();
  output_ = child.output.Release();
  errors_ = child.errors.Release();
}

BackgroundCli::~BackgroundCli() {
  // A program never waited for is terminated, then reaped through Wait, which also closes its
  // pipes.
  if (!waited_) {
    ::TerminateProcess(process_, 1);
    Wait();
  }
  ::CloseHandle(process_);
}

bool BackgroundCli::AwaitStandardError(std::string_view text) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // Text read so far stays in earlyErrors_ for later calls and for Wait. Each pass reads only what
  // PeekNamedPipe reports as ready, so ReadFile does not block.
  while (earlyErrors_.find(text) == std::string::npos) {
    DWORD ready = 0;
    // A pipe whose writer has ended reports an error: the program is gone.
    if (!::PeekNamedPipe(errors_, nullptr, 0, nullptr, &ready, nullptr)) return false;
    if (ready == 0) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    std::string chunk(ready, '\0');
    DWORD got = 0;
    if (!::ReadFile(errors_, chunk.data(), ready, &got, nullptr)) return false;
    earlyErrors_.append(chunk.data(), got);
  }
  return true;
}

bool BackgroundCli::Running() const {
  return !waited_ && ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

CliRun BackgroundCli::Wait() {
  waited_ = true;
  // Moving the handles into local owners clears the members and closes the pipes when Wait
  // returns; the destructor then closes only the process handle.
  const Handle output(std::exchange(output_, nullptr));
  const Handle errors(std::exchange(errors_, nullptr));
  CliRun run;
  std::thread errorReader([&errors, &run] { ReadAll(errors.get(), run.err); });
  std::thread outputReader([&output, &run] { ReadAll(output.get(), run.out); });
  run.status = WaitForExit(process_);
  errorReader.join();
  outputReader.join();
  // What AwaitStandardError already consumed goes back in front, so run.err holds the stream in
  // order.
  run.err = earlyErrors_ + run.err;
  return run;
}

}  // namespace veyla::testing
