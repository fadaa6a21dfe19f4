#include "platform/signal_hold.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <atomic>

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

// Every signal that asks the process to end waits for the hold, then ends the process.
TEST(SignalHold, ASignalDuringTheHoldEndsTheProcessWhenItEnds) {
  for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2}) {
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
