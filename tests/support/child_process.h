#pragma once
// Child processes for what a test must not do to itself: take on a resource limit, give up
// root, or write beside another process. A child reports through its exit code; the bodies
// here return 0 when every check they made held and a distinct code for each that did not.

#include <sys/types.h>

#include <functional>

namespace veyla::testing {

// The user and group an ordinary-user child of root becomes.
inline constexpr uid_t kNobody = 65534;

// Exit codes of a child whose body did not finish as asked.
inline constexpr int kChildBodyThrew = 125;
inline constexpr int kChildStillRoot = 126;

// Starts `body` in a forked child, which exits with the body's return value. Throws when no
// child can be made.
pid_t StartChild(const std::function<int()>& body);

// Waits for a child: its exit code, or 128 + n when signal n ended it.
int WaitForChild(pid_t child);

// In a child just forked: runs `body` and ends the process with its return value
// (kChildBodyThrew when it throws), without the parent's exit handlers or buffered output.
[[noreturn]] void RunBodyAndExit(const std::function<int()>& body);

// StartChild, then WaitForChild.
int RunInChild(const std::function<int()>& body);

// As RunInChild, with the body running as an ordinary user, so that permission bits bind it:
// a child of root first becomes user and group nobody without supplementary groups; any other
// user's child runs the body as that user. A refusal that must hold for the file's owner as
// well comes from the mode (0444: no writing, 0000: no reading); the file's folder must be
// open to other users (ScratchDir::OpenToOtherUsers).
int RunAsOrdinaryUser(const std::function<int()>& body);

// The step RunAsOrdinaryUser takes in its child, for children started some other way (an
// exec'd program). True when the process now runs as an ordinary user; false when it is root
// and could not give it up.
bool GiveUpRoot();

}  // namespace veyla::testing
