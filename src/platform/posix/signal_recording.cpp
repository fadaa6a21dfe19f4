#include <signal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/signal_recording.h"

namespace veyla::platform::signals {

namespace {

// The signals whose default action ends the process, besides the real-time ones: the
// requests to end it, and the limits and timers the system or another program sets off. The
// faults of the program's own (a bad address, a failed assertion, a trap) are not held: the
// process cannot go on after them.
constexpr std::array kEndingSignals = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGPIPE, SIGALRM, SIGUSR1,
    SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef __linux__  // elsewhere these are missing or ignored by default
    SIGIO,   SIGPWR,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#endif
};

// Signal numbers run from 1 to NSIG - 1; the last real-time one is the highest.
constexpr int kSignalCount = NSIG;
static_assert(kSignalCount - 1 <= 64, "every signal needs a bit of Arrivals");

bool Held(int signal) {
  return (signal >= SIGRTMIN && signal <= SIGRTMAX) ||
         std::ranges::find(kEndingSignals, signal) != kEndingSignals.end();
}

// Bit n - 1 set: signal n arrived during the hold. A lock-free atomic is safe to touch from a
// signal handler.
std::atomic<Arrivals> arrived{0};
static_assert(std::atomic<Arrivals>::is_always_lock_free);

Arrivals BitOf(int signal) {
  return Arrivals{1} << static_cast<unsigned>(signal - 1);
}

extern "C" void RecordSignal(int signal) {
  arrived.fetch_or(BitOf(signal), std::memory_order_relaxed);
}

bool Ignored(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

// What the process did with each signal before recording began; a signal it ignores is never
// recorded.
std::array<struct sigaction, kSignalCount> previous{};
std::array<bool, kSignalCount> recording{};

}  // namespace

void StartRecording() {
  struct sigaction record {};
  record.sa_handler = RecordSignal;
  sigemptyset(&record.sa_mask);
  // Interrupted calls resume: the work under the hold goes on and looks at StopRequested().
  record.sa_flags = SA_RESTART;
  for (int signal = 1; signal < kSignalCount; ++signal) {
    const auto i = static_cast<std::size_t>(signal);
    recording[i] = Held(signal) && ::sigaction(signal, nullptr, &previous[i]) == 0 &&
                   !Ignored(previous[i]);
    if (recording[i]) ::sigaction(signal, &record, nullptr);
  }
}

Arrivals StopRecording() {
  for (int signal = 1; signal < kSignalCount; ++signal) {
    const auto i = static_cast<std::size_t>(signal);
    if (recording[i]) ::sigaction(signal, &previous[i], nullptr);
  }
  return arrived.exchange(0);
}

// Each recorded signal is raised exactly once.
void Deliver(Arrivals arrivals) {
  for (int signal = 1; signal < kSignalCount; ++signal) {
    if ((arrivals & BitOf(signal)) != 0) ::raise(signal);
  }
}

bool Arrived() {
  return arrived.load(std::memory_order_relaxed) != 0;
}

}  // namespace veyla::platform::signals
