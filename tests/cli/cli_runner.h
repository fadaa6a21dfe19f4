#pragma once
// Runs the real veyla-cli program as a child process and collects what it did.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veyla::testing {

struct CliRun {
  int status = -1;  // exit status; 128 + n after signal n; -1 when it had to be killed
  std::string out;
  std::string err;
};

struct CliOptions {
  std::string input;                                             // standard input
  std::vector<std::pair<std::string, std::string>> environment;  // added to a clean copy
  // Bound by file permissions: as root, drop to user and group 65534 before starting; any
  // other user runs the program as itself.
  bool unprivileged = false;
  long fileSizeLimit = -1;          // RLIMIT_FSIZE for the child, -1 for none
  bool closeStandardError = false;  // start the program with descriptor 2 closed
};

using Environment = std::vector<std::pair<std::string, std::string>>;
CliOptions WithInput(std::string input, Environment environment = {});
CliOptions WithEnvironment(Environment environment);
CliOptions WithFileSizeLimit(long bytes);
CliOptions Unprivileged();
CliOptions WithStandardErrorClosed();

// The program's path, from the build.
const char* CliPath();

// A started program: its process and our ends of its standard streams (-1 once closed).
struct Started {
  pid_t pid = -1;
  int in = -1, out = -1, err = -1;
};

// veyla-cli running in the background, for tests that do something while it runs: its
// standard input is empty, its output is collected by Wait(). Killed and waited for when
// destroyed before Wait().
class BackgroundCli {
 public:
  // Takes the options' environment and privileges; nothing else applies.
  BackgroundCli(const std::vector<std::string>& arguments, const CliOptions& options = {});
  BackgroundCli(const BackgroundCli&) = delete;
  BackgroundCli& operator=(const BackgroundCli&) = delete;
  ~BackgroundCli();

  // Reads standard error until `text` shows up: false when the program ends (or 20 seconds
  // pass) first.
  bool AwaitStandardError(std::string_view text);
  // Whether the program has not ended yet.
  bool Running() const;
  void Signal(int signal) const;
  // Waits for the end (killing the program after 20 seconds) and gives what it did.
  CliRun Wait();

 private:
  Started started_;
  CliRun early_;  // standard error read before Wait()
  bool waited_ = false;
};

// Runs veyla-cli with `arguments`. VEYLA_PASSWORD is removed from the inherited environment.
// A run that takes longer than 20 seconds is killed (status -1): nothing may hang.
CliRun RunCli(const std::vector<std::string>& arguments, const CliOptions& options = {});

}  // namespace veyla::testing
