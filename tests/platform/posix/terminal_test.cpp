#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/standard_streams.h"
#include "support/child_process.h"
#include "support/pseudo_terminal.h"

namespace veyla::platform {
namespace {

using veyla::testing::ReadTerminal;

bool EchoIsOn() {
  termios t{};
  return ::tcgetattr(STDIN_FILENO, &t) == 0 && (t.c_lflag & ECHO) != 0;
}

volatile std::sig_atomic_t gInterrupted = 0;
extern "C" void NoteInterrupt(int) {
  gInterrupted = 1;
}

struct ChildOnTerminal {
  pid_t pid;
  int master;
  int result;  // read end of a pipe carrying the child's line
};

// Starts a child whose controlling terminal is a new pseudo-terminal; the child asks for a
// secret line, sends it through a pipe and exits 0 only when echo is on again afterwards.
ChildOnTerminal StartAsking() {
  int pipeEnds[2];
  EXPECT_EQ(::pipe(pipeEnds), 0);
  const veyla::testing::TerminalChild child = veyla::testing::StartChildOnTerminal([&] {
    ::close(pipeEnds[0]);
    struct sigaction action {};
    action.sa_handler = NoteInterrupt;
    ::sigaction(SIGINT, &action, nullptr);
    if (!EchoIsOn()) return 90;
    auto line = ReadSecretLine("Password: ");
    const std::string sent = line.ok() ? "ok:" + line.value() : "error:" + line.error().Describe();
    (void)!::write(pipeEnds[1], sent.data(), sent.size());
    return EchoIsOn() ? (gInterrupted ? 3 : 0) : 91;
  });
  ::close(pipeEnds[1]);
  return {child.pid, child.master, pipeEnds[0]};
}

std::pair<int, std::string> Finish(const ChildOnTerminal& child) {
  std::string sent;
  char chunk[256];
  for (ssize_t n; (n = ::read(child.result, chunk, sizeof chunk)) > 0;) {
    sent.append(chunk, static_cast<std::size_t>(n));
  }
  const int code = veyla::testing::WaitForChild(child.pid);
  ::close(child.result);
  ::close(child.master);
  return {code, sent};
}

TEST(Terminal, ReadsASecretLineWithoutEchoAndRestoresEcho) {
  const ChildOnTerminal child = StartAsking();
  ASSERT_GT(child.pid, 0);
  EXPECT_NE(ReadTerminal(child.master, "Password: ").find("Password: "), std::string::npos);
  const std::string typed = "s3cret word\n";
  ASSERT_EQ(::write(child.master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  const std::string shown = ReadTerminal(child.master, "");
  const auto [code, sent] = Finish(child);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(sent, "ok:s3cret word");
  EXPECT_EQ(shown.find("s3cret"), std::string::npos) << shown;
}

TEST(Terminal, AnInterruptRestoresEchoAndReachesTheProcessHandler) {
  const ChildOnTerminal child = StartAsking();
  ASSERT_GT(child.pid, 0);
  ReadTerminal(child.master, "Password: ");
  const std::string typed = "half";
  ASSERT_EQ(::write(child.master, typed.data(), typed.size()), 4);
  const char interrupt = '\x03';  // the terminal's default intr character
  ASSERT_EQ(::write(child.master, &interrupt, 1), 1);
  ReadTerminal(child.master, "");
  const auto [code, sent] = Finish(child);
  EXPECT_EQ(code, 3);  // echo on again, and the child's own SIGINT handler ran
  EXPECT_EQ(sent.rfind("error:", 0), 0u) << sent;
}

}  // namespace
}  // namespace veyla::platform
