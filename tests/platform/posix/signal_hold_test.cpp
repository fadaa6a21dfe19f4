#include "platform/signal_hold.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

#include "support/child_process.h"

namespace veyla::platform {
namespace {

using veyla::testing::RunInChild;

// Exit codes a child gives when it gets past a point it must not reach alive.
constexpr int kActedDuringHold = 1, kNotRecorded = 2, kSurvived = 3;

void NoCoreFiles() {
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
}

// Every signal whose default action ends the process, but for the faults of the program's
// own (a bad address, a failed assertion), waits for the hold, then ends the process.
std::vector<int> SignalsThatEnd() {
  std::vector<int> signals = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGPIPE, SIGALRM,
                              SIGUSR1, SIGUSR2,   SIGPWR,  SIGXCPU, SIGXFSZ, SIGVTALRM,
                              SIGPROF, SIGIO,     SIGSYS,  SIGSTKFLT};
  for (int realTime = SIGRTMIN; realTime <= SIGRTMAX; ++realTime) signals.push_back(realTime);
  return signals;
}

TEST(SignalHold, ASignalDuringTheHoldEndsTheProcessWhenItEnds) {
  for (const int signal : SignalsThatEnd()) {
    SCOPED_TRACE(strsignal(signal));
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const int code = RunInChild([&] {
      NoCoreFiles();
      {
        const SignalHold hold;
        if (SignalHold::StopRequested()) return kNotRecorded;
        ::raise(signal);
        if (!SignalHold::StopRequested()) return kNotRecorded;
        // Still alive after the signal: say so, since the next step ends the child.
        if (::write(pipeEnds[1], "h", 1) != 1) return kActedDuringHold;
      }
      return kSurvived;
    });
    ::close(pipeEnds[1]);
    char seen = 0;
    EXPECT_EQ(::read(pipeEnds[0], &seen, 1), 1) << "the signal acted during the hold";
    ::close(pipeEnds[0]);
    EXPECT_EQ(code, 128 + signal);
  }
}

// A signal that comes from outside, as the system or another program sends it, while a child
// holds: the child waits (a few seconds at most) until it has been asked to stop, says so on the
// pipe, and lets the hold go. `beforeHold` runs in the child, `send` in the parent once the
// child holds. The child's exit code.
int HeldChildCode(const std::function<void()>& beforeHold, const std::function<void(pid_t)>& send) {
  int holding[2], alive[2];
  if (::pipe(holding) != 0 || ::pipe(alive) != 0) return -1;
  const pid_t child = veyla::testing::StartChild([&] {
    NoCoreFiles();
    beforeHold();
    {
      const SignalHold hold;
      if (::write(holding[1], "h", 1) != 1) return kNotRecorded;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      // Busy, so that a limit on processor time runs out.
      while (!SignalHold::StopRequested()) {
        if (std::chrono::steady_clock::now() > deadline) return kNotRecorded;
      }
      if (::write(alive[1], "a", 1) != 1) return kActedDuringHold;
    }
    return kSurvived;
  });
  ::close(holding[1]);
  ::close(alive[1]);
  char seen = 0;
  if (::read(holding[0], &seen, 1) == 1) send(child);
  const int code = veyla::testing::WaitForChild(child);
  EXPECT_EQ(::read(alive[0], &seen, 1), 1) << "the signal acted during the hold";
  ::close(holding[0]);
  ::close(alive[0]);
  return code;
}

TEST(SignalHold, SignalsFromOutsideWaitForTheHold) {
  // The system's own: the processor time limit runs out during the hold.
  const int cpu = HeldChildCode(
      [] {
        const rlimit second{1, RLIM_INFINITY};
        ::setrlimit(RLIMIT_CPU, &second);
      },
      [](pid_t) {});
  EXPECT_EQ(cpu, 128 + SIGXCPU);
  // Another program's, by number: the first and last real-time signals, and signals that
  // otherwise name a fault of the program's own (not SIGSEGV here: a sanitizer build takes that
  // one over when the hold gives it back).
  for (const int signal : {SIGRTMIN, SIGRTMAX, SIGPWR, SIGABRT, SIGTRAP}) {
    SCOPED_TRACE(strsignal(signal));
    EXPECT_EQ(HeldChildCode([] {}, [signal](pid_t child) { ::kill(child, signal); }),
              128 + signal);
  }
}

// The program's own fault is not held: a failed assertion or a trap ends it at once, as it
// would without the hold.
TEST(SignalHold, TheProgramsOwnFaultEndsItAtOnce) {
  const std::vector<std::function<void()>> faults = {[] { std::abort(); },
                                                     [] { ::raise(SIGTRAP); }};
  const std::array<int, 2> ends = {SIGABRT, SIGTRAP};
  for (std::size_t i = 0; i < faults.size(); ++i) {
    SCOPED_TRACE(strsignal(ends[i]));
    const int code = RunInChild([&] {
      NoCoreFiles();
      const SignalHold hold;
      faults[i]();
      return kSurvived;
    });
    EXPECT_EQ(code, 128 + ends[i]);
  }
}

std::atomic<int> handled{0};
extern "C" void CountSignal(int) {
  handled.fetch_add(1);
}

// The process's own handling is kept: its handler runs once, after the hold; an ignored
// signal stays ignored and asks for no stop.
TEST(SignalHold, TheProcessesOwnHandlingComesBackAfterTheHold) {
  const int code = RunInChild([] {
    struct sigaction count {};
    count.sa_handler = CountSignal;
    sigemptyset(&count.sa_mask);
    ::sigaction(SIGUSR1, &count, nullptr);
    ::signal(SIGTERM, SIG_IGN);
    {
      const SignalHold hold;
      ::raise(SIGTERM);
      if (SignalHold::StopRequested()) return 10;
      ::raise(SIGUSR1);
      if (handled.load() != 0) return kActedDuringHold;
    }
    if (handled.load() != 1 || SignalHold::StopRequested()) return 11;
    ::raise(SIGUSR1);
    if (handled.load() != 2) return 12;
    return 0;
  });
  EXPECT_EQ(code, 0);
}

TEST(SignalHold, NestedHoldsDeliverWhenTheOutermostEnds) {
  const int code = RunInChild([] {
    {
      const SignalHold outer;
      {
        const SignalHold inner;
        ::raise(SIGTERM);
      }
      if (!SignalHold::StopRequested()) return kNotRecorded;
    }
    return kSurvived;
  });
  EXPECT_EQ(code, 128 + SIGTERM);
}

}  // namespace
}  // namespace veyla::platform
