#include "support/child_process.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace veyla::testing {

pid_t StartChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid == 0) RunBodyAndExit(body);
  return pid;
}

void RunBodyAndExit(const std::function<int()>& body) {
  int code = kChildBodyThrew;
  try {
    code = body();
  } catch (...) {
    // The exit code says it; the child has no test framework to report to.
  }
  ::_exit(code);
}

int WaitForChild(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
  }
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

int RunInChild(const std::function<int()>& body) {
  return WaitForChild(StartChild(body));
}

bool GiveUpRoot() {
  if (::geteuid() != 0) return true;
  // Groups first: once the user is nobody, the groups can no longer be changed.
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 &&
         ::geteuid() != 0;
}

int RunAsOrdinaryUser(const std::function<int()>& body) {
  return RunInChild([&body] { return GiveUpRoot() ? body() : kChildStillRoot; });
}

}  // namespace veyla::testing
