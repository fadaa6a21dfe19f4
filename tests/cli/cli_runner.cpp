/*
 * Starts veyla-cli as a forked child with pipes on its three standard streams, then feeds its
 * input and drains its output through poll until the program exits or the 20-second patience runs
 * out. RunCli does both steps at once. BackgroundCli starts the child and leaves collecting for
 * later: AwaitStandardError reads early error text into early_, and Wait hands that to Collect so
 * nothing read before is lost. Each option helper fills one field of an otherwise default
 * CliOptions.
 */
#include "cli_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace veyla::testing {

const char* CliPath() {
  return VEYLA_CLI_PATH;
}

CliOptions WithInput(std::string input, Environment environment) {
  CliOptions o;
  o.input = std::move(input);
  o.environment = std::move(environment);
  return o;
}

CliOptions WithEnvironment(Environment environment) {
  return WithInput("", std::move(environment));
}

CliOptions WithFileSizeLimit(long bytes) {
  CliOptions o;
  o.fileSizeLimit = bytes;
  return o;
}

CliOptions Unprivileged() {
  CliOptions o;
  o.unprivileged = true;
  return o;
}

namespace {

constexpr auto kPatience = std::chrono::seconds(20);

// Copies the test process's own environment, dropping any VEYLA_PASSWORD entry so a password set
// where the tests run cannot reach the program, then appends the options' pairs after it.
std::vector<std::string> ChildEnvironment(const CliOptions& options) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "VEYLA_PASSWORD=", 15) != 0) env.emplace_back(*e);
  }
  for (const auto& [name, value] : options.environment) env.push_back(name + "=" + value);
  return env;
}

void Pipe(int ends[2]) {
  // O_CLOEXEC makes every pipe end close at execve; dup2 gives the child's descriptors 0, 1 and 2
  // without that flag, so only those survive into the program.
  if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

}  // namespace

namespace {

// Starts veyla-cli with pipes for its three standard streams.
Started Start(const std::vector<std::string>& arguments, const CliOptions& options) {
  std::vector<std::string> argStrings = {CliPath()};
  argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = ChildEnvironment(options);
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  int in[2], out[2], err[2];
  Pipe(in);
  Pipe(out);
  Pipe(err);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // A session of its own has no controlling terminal: a prompt fails instead of waiting
    // for someone at the terminal the tests were started from.
    ::setsid();
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    if (options.fileSizeLimit >= 0) {
      const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                         static_cast<rlim_t>(options.fileSizeLimit)};
      // The statuses 120, 121 and 122 tell which setup step failed in the child, apart from the
      // program's own statuses 1 to 5.
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(120);
    }
    // This comes after the dup2 calls, so the program really starts with descriptor 2 closed.
    if (options.closeStandardError) ::close(STDERR_FILENO);
    // setgid must come before setuid, since a process that has given up root can no longer change
    // its group.
    if (options.unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      ::_exit(121);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(122);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  Started started{pid, in[1], out[0], err[0]};
  // With no input the write end closes at once, so the program reads end of file instead of
  // waiting.
  if (options.input.empty()) {
    ::close(started.in);
    started.in = -1;
  }
  return started;
}

// Feeds `input` and collects the output until the program ends or `deadline` passes (then it
// is killed), and gives what it did. `run` may hold output read before.
CliRun Collect(Started& started, const std::string& input,
               std::chrono::steady_clock::time_point deadline, CliRun run = {}) {
  std::size_t inputSent = 0;
  bool killed = false;
  // SIGPIPE would end the test when the child stops reading its input early.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  // Input is written in the same loop as output is read, so a child that fills its output pipe
  // before reading all its input cannot block both sides. Entries of -1 are ignored by poll.
  while (started.out >= 0 || started.err >= 0) {
    pollfd fds[3] = {{started.out, POLLIN, 0}, {started.err, POLLIN, 0}, {started.in, POLLOUT, 0}};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(started.pid, SIGKILL);
      killed = true;
      break;
    }
    // A failed poll, such as one cut short by a signal, is retried with the time left worked out
    // again.
    if (::poll(fds, 3, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      int& fd = i == 0 ? started.out : started.err;
      if (fd < 0 || fds[i].revents == 0) continue;
      char chunk[65536];
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      // End of file and a read error both close that stream.
      if (n <= 0) {
        ::close(fd);
        fd = -1;
      } else {
        (i == 0 ? run.out : run.err).append(chunk, static_cast<std::size_t>(n));
      }
    }
    if (started.in >= 0 && fds[2].revents != 0) {
      const ssize_t n = ::write(started.in, input.data() + inputSent,
                                std::min<std::size_t>(input.size() - inputSent, 65536));
      if (n > 0) inputSent += static_cast<std::size_t>(n);
      // A write that fails, for example with a broken pipe once the child stops reading, closes
      // the input, and output is still collected.
      if (n < 0 || inputSent == input.size()) {
        ::close(started.in);
        started.in = -1;
      }
    }
  }
  ::sigaction(SIGPIPE, &previous, nullptr);
  for (int* fd : {&started.in, &started.out, &started.err}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  int status = 0;
  ::waitpid(started.pid, &status, 0);
  if (killed) {
    run.status = -1;
  } else {
    // A program ended by SIGPIPE (13), for example, gives 141.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return run;
}

}  // namespace

CliRun RunCli(const std::vector<std::string>& arguments, const CliOptions& options) {
  Started started = Start(arguments, options);
  return Collect(started, options.input, std::chrono::steady_clock::now() + kPatience);
}

namespace {

// What applies to a program in the background: no input and no limits.
CliOptions InBackground(const CliOptions& options) {
  // Input, file-size limit and closed standard error are dropped, so standard input is closed at
  // start.
  CliOptions background;
  background.environment = options.environment;
  background.unprivileged = options.unprivileged;
  return background;
}

}  // namespace

BackgroundCli::BackgroundCli(const std::vector<std::string>& arguments, const CliOptions& options)
    : started_(Start(arguments, InBackground(options))) {}

BackgroundCli::~BackgroundCli() {
  if (!waited_) {
    ::kill(started_.pid, SIGKILL);
    Wait();
  }
}

bool BackgroundCli::AwaitStandardError(std::string_view text) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (early_.err.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{started_.err, POLLIN, 0};
    // Gives false when standard error is already closed, the deadline has passed, or poll times
    // out or fails.
    if (started_.err < 0 || left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      return false;
    }
    char chunk[4096];
    const ssize_t n = ::read(started_.err, chunk, sizeof chunk);
    if (n <= 0) return false;
    early_.err.append(chunk, static_cast<std::size_t>(n));
  }
  return true;
}

bool BackgroundCli::Running() const {
  if (waited_) return false;
  siginfo_t info{};
  // WNOWAIT: the status stays for Wait().
  return ::waitid(P_PID, static_cast<id_t>(started_.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

void BackgroundCli::Signal(int signal) const {
  if (!waited_) ::kill(started_.pid, signal);
}

CliRun BackgroundCli::Wait() {
  // Set first, so Signal and the destructor do nothing after this call.
  waited_ = true;
  // early_ holds any standard error already read by AwaitStandardError, and Collect appends the
  // rest to it.
  return Collect(started_, {}, std::chrono::steady_clock::now() + kPatience, early_);
}

CliOptions WithStandardErrorClosed() {
  CliOptions o;
  o.closeStandardError = true;
  return o;
}

}  // namespace veyla::testing
