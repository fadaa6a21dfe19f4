#include "support/cli_runner.h"

#include <windows.h>

#include <array>
#include <chrono>
#include <cwctype>
#include <stdexcept>
#include <string_view>
#include <thread>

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
    const bool isPassword =
        view.size() >= prefix.size() &&
        ::CompareStringOrdinal(view.data(), static_cast<int>(prefix.size()), prefix.data(),
                               static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
    if (isPassword) continue;
    block.append(view);
    block.push_back(L'\0');
  }
  ::FreeEnvironmentStringsW(strings);
  for (const auto& [name, value] : added) {
    block += WideFromUtf8(name + "=" + value);
    block.push_back(L'\0');
  }
  block.push_back(L'\0');
  return block;
}

void ReadAll(HANDLE from, std::string& into) {
  std::array<char, 65536> chunk{};
  DWORD got = 0;
  while (::ReadFile(from, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) &&
         got > 0) {
    into.append(chunk.data(), got);
  }
}

void WriteAll(HANDLE to, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 65536));
    if (!::WriteFile(to, bytes.data(), count, &written, nullptr) || written == 0) return;
    bytes.remove_prefix(written);
  }
}

}  // namespace

// The program runs without a console (DETACHED_PROCESS), as a POSIX one runs without a
// controlling terminal: a prompt fails instead of waiting for a console nobody sees.
CliRun RunCli(const std::vector<std::string>& arguments, const CliOptions& options) {
  if (options.asOrdinaryUser || options.fileSizeLimit >= 0) {
    throw std::logic_error("a user change or a file-size limit is for POSIX systems only");
  }
  Pipe in = MakePipe(true);
  Pipe out = MakePipe(false);
  Pipe err = MakePipe(false);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.read.get();
  startup.hStdOutput = out.write.get();
  startup.hStdError = options.closeStandardError ? nullptr : err.write.get();
  std::wstring commandLine = WindowsCommandLine(CliPath(), arguments);
  std::wstring environment = EnvironmentBlock(options.environment);
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT | DETACHED_PROCESS, environment.data(),
                        nullptr, &startup, &process)) {
    Fail("CreateProcessW");
  }
  const Handle child(process.hProcess);
  ::CloseHandle(process.hThread);
  // The program's ends close here, so its exit ends the reads.
  in.read.Close();
  out.write.Close();
  err.write.Close();

  CliRun run;
  std::thread feeder([&in, &options] {
    WriteAll(in.write.get(), options.input);
    in.write.Close();
  });
  std::thread errors([&err, &run] { ReadAll(err.read.get(), run.err); });
  std::thread output([&out, &run] { ReadAll(out.read.get(), run.out); });
  const auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(kPatience).count();
  const bool ended =
      ::WaitForSingleObject(child.get(), static_cast<DWORD>(waitMs)) == WAIT_OBJECT_0;
  if (!ended) {
    ::TerminateProcess(child.get(), 1);
    ::WaitForSingleObject(child.get(), INFINITE);
  }
  feeder.join();
  errors.join();
  output.join();
  DWORD code = 0;
  ::GetExitCodeProcess(child.get(), &code);
  run.status = ended ? static_cast<int>(code) : -1;
  return run;
}

}  // namespace veyla::testing
