#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/signal_recording.h"

namespace veyla::platform::signals {

namespace {

// The signals whose default action ends the process, besides the real-time ones: the
// requests to end it, and the limits and timers the system or another program sets off.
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

// The signals that name a fault of the program's own (a bad address, a failed assertion, a
// trap). The process cannot go on after a real one, so only the same signal sent by another
// program (kill) is held; the program's own ends it at once, as it would without the hold.
constexpr std::array kFaultSignals = {SIGABRT, SIGTRAP, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// Signal numbers run from 1 to NSIG - 1; the last real-time one is the highest.
constexpr int kSignalCount = NSIG;
static_assert(kSignalCount - 1 <= 64, "every signal needs a bit of Arrivals");

bool IsFault(int signal) {
  return std::ranges::find(kFaultSignals, signal) != kFaultSignals.end();
}

bool Held(int signal) {
  return (signal >= SIGRTMIN && signal <= SIGRTMAX) || IsFault(signal) ||
         std::ranges::find(kEndingSignals, signal) != kEndingSignals.end();
}

// Bit n - 1 set: signal n arrived during the hold. A lock-free atomic is safe to touch from a
// signal handler.
std::atomic<Arrivals> arrived{0};
static_assert(std::atomic<Arrivals>::is_always_lock_free);

Arrivals BitOf(int signal) {
  return Arrivals{1} << static_cast<unsigned>(signal - 1);
}

// What the process did with each signal before recording began; a signal it ignores is never
// recorded.
std::array<struct sigaction, kSignalCount> previous{};
std::array<bool, kSignalCount> recording{};

// Sent by another process (kill or sigqueue), not raised by this one nor set off by what it
// executes.
bool SentFromOutside(const siginfo_t& info) {
  return (info.si_code == SI_USER || info.si_code == SI_QUEUE) && info.si_pid != ::getpid();
}

extern "C" void RecordSignal(int signal, siginfo_t* info, void* /*context*/) {
  if (IsFault(signal) && (info == nullptr || !SentFromOutside(*info))) {
    // The program's own fault: the action it had comes back at once. A real fault happens
    // again when this handler returns; a raised one is raised again, and is blocked until then.
    ::sigaction(signal, &previous[static_cast<std::size_t>(signal)], nullptr);
    if (info == nullptr || info->si_code <= 0) ::raise(signal);
    return;
  }
  arrived.fetch_or(BitOf(signal), std::memory_order_relaxed);
}

bool Ignored(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

void StartRecording() {
  struct sigaction record {};
  record.sa_sigaction = RecordSignal;
  sigemptyset(&record.sa_mask);
  // Interrupted calls resume: the work under the hold goes on and looks at StopRequested().
  record.sa_flags = SA_RESTART | SA_SIGINFO;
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
