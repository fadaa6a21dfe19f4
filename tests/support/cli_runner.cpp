#include "support/cli_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/native_handle.h"
#include "support/child_process.h"

extern char** environ;

namespace veyla::testing {

const char* CliPath() {
  return VEYLA_CLI_PATH;
}

namespace {

using platform::UniqueNativeHandle;
using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(20);
constexpr std::size_t kChunk = 65536;

// Exit codes of a child that never became the program.
constexpr int kNoResourceLimit = 120;
constexpr int kStillRoot = 121;
constexpr int kNoExec = 122;
constexpr int kNoOutput = 123;

struct Pipe {
  UniqueNativeHandle read;
  UniqueNativeHandle write;
};

Pipe MakePipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0)
    throw std::system_error(errno, std::generic_category(), "pipe");
  return {UniqueNativeHandle(ends[0]), UniqueNativeHandle(ends[1])};
}

// The program's argument and environment vectors, built before the fork: the child only
// makes system calls.
class CommandLine {
 public:
  CommandLine(const std::string& program, const std::vector<std::string>& arguments,
              Environment added) {
    // The program speaks English whatever language the tests are run in (its messages, and the
    // system's own such as strerror's), unless a test chooses one.
    for (const char* pinned : {"LC_ALL", "LANGUAGE"}) {
      if (std::ranges::find(added, pinned, &Environment::value_type::first) == added.end()) {
        added.emplace_back(pinned, pinned == std::string_view("LC_ALL") ? "C.UTF-8" : "");
      }
    }
    arguments_.emplace_back(program.empty() ? CliPath() : program);
    arguments_.insert(arguments_.end(), arguments.begin(), arguments.end());
    // A variable the test sets replaces the test's own, which would otherwise be found first.
    const auto replaced = [&](std::string_view entry) {
      if (entry.starts_with("VEYLA_PASSWORD=")) return true;
      for (const auto& [name, value] : added) {
        if (entry.starts_with(name) && entry.substr(name.size()).starts_with('=')) return true;
      }
      return false;
    };
    for (char** e = environ; *e != nullptr; ++e) {
      if (!replaced(*e)) environment_.emplace_back(*e);
    }
    for (const auto& [name, value] : added) {
      environment_.emplace_back(name).append("=").append(value);
    }
    argv_ = Pointers(arguments_);
    envp_ = Pointers(environment_);
  }

  char* const* argv() const { return argv_.data(); }
  char* const* envp() const { return envp_.data(); }

 private:
  static std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (auto& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
  }

  std::vector<std::string> arguments_;
  std::vector<std::string> environment_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

// The parent's ends of the pipes; a closed one holds -1, which poll() skips.
struct Spawned {
  pid_t pid;
  UniqueNativeHandle input;   // the program's standard input
  UniqueNativeHandle output;  // its standard output
  UniqueNativeHandle errors;  // its standard error
};

// In the child: puts `bytes` as its limit on `resource` (none when negative); false when the
// system refuses.
bool Limit(int resource, long bytes) {
  if (bytes < 0) return true;
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  return ::setrlimit(resource, &limit) == 0;
}

// In the child: replaces the captured standard output as `output` asks; false when it cannot.
bool RedirectOutput(Output output) {
  int replacement = -1;
  switch (output) {
    case Output::Captured:
      return true;
    case Output::Closed:
      ::close(STDOUT_FILENO);
      return true;
    case Output::Full:
      replacement = ::open("/dev/full", O_WRONLY);
      break;
    case Output::ReaderGone: {
      int ends[2];
      if (::pipe(ends) != 0) return false;
      ::close(ends[0]);
      replacement = ends[1];
      break;
    }
  }
  if (replacement < 0 || ::dup2(replacement, STDOUT_FILENO) != STDOUT_FILENO) return false;
  ::close(replacement);
  return true;
}

// In the child: the pipes become descriptors 0 to 2, the options take effect, the program
// replaces the child.
[[noreturn]] void BecomeTheProgram(const CommandLine& command, const CliOptions& options,
                                   const Pipe& in, const Pipe& out, const Pipe& err) {
  ::setsid();  // a session of its own has no controlling terminal to prompt on
  ::dup2(in.read.Get(), STDIN_FILENO);
  ::dup2(out.write.Get(), STDOUT_FILENO);
  ::dup2(err.write.Get(), STDERR_FILENO);
  if (!Limit(RLIMIT_FSIZE, options.fileSizeLimit)) ::_exit(kNoResourceLimit);
  if (!Limit(RLIMIT_AS, options.addressSpaceLimit)) ::_exit(kNoResourceLimit);
  if (options.closeStandardError) ::close(STDERR_FILENO);
  if (!RedirectOutput(options.output)) ::_exit(kNoOutput);
  if (options.brokenPipeIgnored) ::signal(SIGPIPE, SIG_IGN);
  if (options.asOrdinaryUser && !GiveUpRoot()) ::_exit(kStillRoot);
  ::execve(command.argv()[0], command.argv(), command.envp());
  ::_exit(kNoExec);
}

// Starts the program with its three standard streams on pipes; the parent keeps the other
// ends.
Spawned SpawnWithPipes(const CommandLine& command, const CliOptions& options) {
  Pipe in = MakePipe();
  Pipe out = MakePipe();
  Pipe err = MakePipe();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid == 0) BecomeTheProgram(command, options, in, out, err);
  // The child's ends close here, so its exit ends the parent's reads.
  return {pid, std::move(in.write), std::move(out.read), std::move(err.read)};
}

// Writes the next piece of `rest`; closes standard input when all is sent or the program
// stopped reading.
void FeedInput(UniqueNativeHandle& input, std::string_view& rest) {
  const ssize_t n = ::write(input.Get(), rest.data(), std::min(rest.size(), kChunk));
  if (n > 0) rest.remove_prefix(static_cast<std::size_t>(n));
  if ((n < 0 && errno != EINTR) || rest.empty()) input.Reset();
}

// Appends what the stream holds now; closes it at its end.
void Drain(UniqueNativeHandle& stream, std::string& into) {
  std::array<char, kChunk> chunk;
  const ssize_t n = ::read(stream.Get(), chunk.data(), chunk.size());
  if (n < 0 && errno == EINTR) return;
  if (n <= 0) {
    stream.Reset();
    return;
  }
  into.append(chunk.data(), static_cast<std::size_t>(n));
}

struct Exchanged {
  std::string out;
  std::string err;
  bool timedOut = false;
};

// Feeds standard input and collects both outputs until the program has closed them, or until
// the deadline.
Exchanged Exchange(Spawned& child, std::string_view input, Clock::time_point deadline) {
  Exchanged got;
  if (input.empty()) child.input.Reset();
  while (child.output.IsOpen() || child.errors.IsOpen()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      got.timedOut = true;
      break;
    }
    std::array<pollfd, 3> ready = {pollfd{child.output.Get(), POLLIN, 0},
                                   pollfd{child.errors.Get(), POLLIN, 0},
                                   pollfd{child.input.Get(), POLLOUT, 0}};
    if (::poll(ready.data(), ready.size(), static_cast<int>(left.count())) < 0) continue;
    if (ready[0].revents != 0) Drain(child.output, got.out);
    if (ready[1].revents != 0) Drain(child.errors, got.err);
    if (ready[2].revents != 0) FeedInput(child.input, input);
  }
  return got;
}

// SIGPIPE would end the test when the program stops reading its input early.
class SigpipeIgnored {
 public:
  SigpipeIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous_);
  }
  SigpipeIgnored(const SigpipeIgnored&) = delete;
  SigpipeIgnored& operator=(const SigpipeIgnored&) = delete;
  ~SigpipeIgnored() { ::sigaction(SIGPIPE, &previous_, nullptr); }

 private:
  struct sigaction previous_ {};
};

}  // namespace

CliRun RunCli(const std::vector<std::string>& arguments, const CliOptions& options) {
  const CommandLine command(options.program, arguments, options.environment);
  Spawned child = SpawnWithPipes(command, options);
  Exchanged exchanged;
  {
    const SigpipeIgnored quiet;
    exchanged = Exchange(child, options.input, Clock::now() + kPatience);
  }
  if (exchanged.timedOut) ::kill(child.pid, SIGKILL);
  const int status = WaitForChild(child.pid);
  return {exchanged.timedOut ? -1 : status, std::move(exchanged.out), std::move(exchanged.err)};
}

}  // namespace veyla::testing

namespace veyla::testing {

BackgroundCli::BackgroundCli(const std::vector<std::string>& arguments, const CliOptions& options) {
  const CommandLine command(options.program, arguments, options.environment);
  CliOptions background;
  background.asOrdinaryUser = options.asOrdinaryUser;
  Spawned child = SpawnWithPipes(command, background);
  child.input.Reset();
  pid_ = child.pid;
  output_ = std::move(child.output);
  errors_ = std::move(child.errors);
}

BackgroundCli::~BackgroundCli() {
  if (!waited_) {
    ::kill(pid_, SIGKILL);
    Wait();
  }
}

bool BackgroundCli::AwaitStandardError(std::string_view text) {
  const auto deadline = Clock::now() + kPatience;
  while (earlyErrors_.find(text) == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd ready{errors_.Get(), POLLIN, 0};
    if (!errors_.IsOpen() || left.count() <= 0 ||
        ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
      return false;
    }
    Drain(errors_, earlyErrors_);
  }
  return true;
}

bool BackgroundCli::Running() const {
  if (waited_) return false;
  siginfo_t info{};
  // WNOWAIT: the end stays to be collected by Wait().
  return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

void BackgroundCli::Signal(int signal) const {
  if (!waited_) ::kill(pid_, signal);
}

CliRun BackgroundCli::Wait() {
  waited_ = true;
  Spawned child{pid_, UniqueNativeHandle(), std::move(output_), std::move(errors_)};
  const Exchanged exchanged = Exchange(child, {}, Clock::now() + kPatience);
  if (exchanged.timedOut) ::kill(pid_, SIGKILL);
  const int status = WaitForChild(pid_);
  return {exchanged.timedOut ? -1 : status, exchanged.out, earlyErrors_ + exchanged.err};
}

}  // namespace veyla::testing
