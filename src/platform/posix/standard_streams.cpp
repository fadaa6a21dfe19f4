#include "platform/standard_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <span>
#include <utility>

#include "platform/file_calls.h"
#include "platform/native_handle.h"
#include "platform/posix/descriptor.h"
#include "platform/read_loops.h"

namespace veyla::platform {

namespace {

// The signals that commonly end a process while it waits at a prompt. Each would leave the
// terminal without echo if it ended the process before the settings were restored.
constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// From this size on, one write to standard output counts as a piece of a large output.
constexpr std::size_t kLargeOutput = std::size_t{64} << 10;

volatile std::sig_atomic_t gPendingSignal = 0;

extern "C" void NoteSignal(int signal) {
  gPendingSignal = signal;
}

// A longer line is no password anyone typed.
constexpr std::size_t kMaximumLine = std::size_t{64} * 1024;

// Catches the ending signals for its lifetime without SA_RESTART, so that a wait returns with
// EINTR and the caller can restore the terminal, and keeps them blocked except while ppoll
// waits with Waiting(), so one that arrives between two reads is seen at the next wait
// instead of being missed by a read that then blocks. On the way out they are unblocked
// first, so that one still pending is caught too, and then the previous handling comes back.
class EndingSignalsCaught {
 public:
  EndingSignalsCaught() {
    gPendingSignal = 0;
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    sigset_t ending{};
    sigemptyset(&ending);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      ::sigaction(kEndingSignals[i], &action, &previous_[i]);
      sigaddset(&ending, kEndingSignals[i]);
    }
    ::sigprocmask(SIG_BLOCK, &ending, &original_);
    waiting_ = original_;
    for (const int signal : kEndingSignals) sigdelset(&waiting_, signal);
  }
  EndingSignalsCaught(const EndingSignalsCaught&) = delete;
  EndingSignalsCaught& operator=(const EndingSignalsCaught&) = delete;
  ~EndingSignalsCaught() {
    ::sigprocmask(SIG_SETMASK, &original_, nullptr);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      ::sigaction(kEndingSignals[i], &previous_[i], nullptr);
    }
  }

  const sigset_t* Waiting() const { return &waiting_; }

 private:
  std::array<struct sigaction, kEndingSignals.size()> previous_{};
  sigset_t original_{};
  sigset_t waiting_{};
};

// What reading a line from the terminal came to.
struct LineRead {
  std::string line;       // without the line break
  bool complete = false;  // the line break arrived
  int error = 0;          // errno of a failed wait or read
};

void Say(int fd, std::string_view text) {
  (void)WriteAll(fd, BytesOf(text), "write terminal");
}

// Reads until the line break, the terminal's end, a failure, kMaximumLine bytes or a caught
// ending signal, whichever comes first.
LineRead ReadLine(int fd, const EndingSignalsCaught& caught) {
  LineRead read;
  while (!read.complete && read.line.size() < kMaximumLine && gPendingSignal == 0) {
    pollfd ready{fd, POLLIN, 0};
    if (::ppoll(&ready, 1, nullptr, caught.Waiting()) < 0) {
      if (errno == EINTR) continue;  // the loop's test sees a caught signal
      read.error = errno;
      break;
    }
    std::array<char, 256> chunk{};
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      read.error = errno;
      break;
    }
    if (n == 0) break;
    const std::string_view got(chunk.data(), static_cast<std::size_t>(n));
    const std::size_t lineBreak = got.find('\n');
    read.line.append(got.substr(0, lineBreak));
    read.complete = lineBreak != std::string_view::npos;
  }
  return read;
}

// Shows the prompt and reads the line with echo off and the ending signals caught. The
// terminal has its settings `saved` back, and the process its own signal handling, when this
// returns; gPendingSignal then names an ending signal caught meanwhile.
Result<LineRead> AskWithoutEcho(int fd, const termios& saved, std::string_view prompt) {
  const EndingSignalsCaught caught;
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  quiet.c_lflag |= ICANON;
  if (::tcsetattr(fd, TCSAFLUSH, &quiet) != 0) return ErrorFromErrno("set terminal", errno);
  Say(fd, prompt);
  LineRead read = ReadLine(fd, caught);
  ::tcsetattr(fd, TCSAFLUSH, &saved);
  Say(fd, "\n");  // the user's Enter was not echoed either
  return read;
}

Result<std::string> LineOrError(LineRead read) {
  if (const int signal = gPendingSignal; signal != 0) {
    // Delivered again under the process's own handling, which is back in place now.
    ::raise(signal);
    return ErrorFromErrno("read terminal", EINTR);
  }
  if (read.error != 0) return ErrorFromErrno("read terminal", read.error);
  if (!read.complete) return ErrorFromErrno("read terminal", EIO);
  if (read.line.ends_with('\r')) read.line.pop_back();
  return std::move(read.line);
}

}  // namespace

void EnsureStandardStreamsOpen() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // Output the caller closed must not vanish without a word: standard output gets /dev/null
    // for reading only, so every write to it fails (EBADF) and is reported. Standard error has
    // nowhere to report to; its writes are dropped.
    const int access = fd == STDERR_FILENO ? O_WRONLY : O_RDONLY;
    UniqueNativeHandle opened(::open("/dev/null", access));
    // open gives the lowest free number, which is this one: it stays open as the stream.
    if (opened.Get() == fd) (void)opened.Release();
  }
}

std::string_view EndOfInputKeys() {
  return "Ctrl-D";
}

bool StandardInputIsTerminal() {
  return ::isatty(STDIN_FILENO) == 1;
}

bool StandardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

Result<ByteString> ReadStandardInput(std::size_t limit) {
  return ReadToEndAtMost(STDIN_FILENO, limit);
}

Result<void> WriteStandardOutput(std::span<const std::uint8_t> bytes) {
  // Output of pieces of megabytes (a read's message) gets a pipe with room for one, once, so
  // that the reader at its other end is woken once a piece rather than every 64 KiB.
  static std::atomic_flag widened;
  if (bytes.size() > kLargeOutput && !widened.test_and_set()) calls::WidenPipe(STDOUT_FILENO);
  return WriteAll(STDOUT_FILENO, bytes, "write");
}

Result<void> WriteStandardOutput(std::string_view text) {
  return WriteStandardOutput(BytesOf(text));
}

void WriteStandardError(std::string_view text) {
  (void)WriteAll(STDERR_FILENO, BytesOf(text), "write");
}

Result<std::string> ReadSecretLine(std::string_view prompt) {
  auto opened = posix::OpenDescriptor("/dev/tty", O_RDWR | O_NOCTTY, "open terminal");
  if (!opened) return opened.error();
  const UniqueNativeHandle tty = std::move(opened).value();
  termios saved{};
  if (::tcgetattr(tty.Get(), &saved) != 0) return ErrorFromErrno("open terminal", errno);

  auto read = AskWithoutEcho(tty.Get(), saved, prompt);
  if (!read) return read.error();
  return LineOrError(std::move(read).value());
}

}  // namespace veyla::platform
