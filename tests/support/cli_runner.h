#pragma once
// Runs the real veyla-cli program as a child process and collects what it did.

#ifndef _WIN32
#include <sys/types.h>
#endif

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef _WIN32
#include "platform/native_handle.h"
#endif

namespace veyla::testing {

struct CliRun {
  int status = -1;  // exit status; 128 + n after signal n; -1 when it had to be killed
  std::string out;
  std::string err;
};

using Environment = std::vector<std::pair<std::string, std::string>>;

// Where the program's standard output goes.
enum class Output {
  Captured,    // a pipe the test reads: CliRun::out
  Closed,      // descriptor 1 closed
  Full,        // /dev/full: every write fails with ENOSPC
  ReaderGone,  // a pipe whose reading end is already closed
};

struct CliOptions {
  std::string input;                // standard input
  Environment environment;          // added to a copy of the test's own
  bool asOrdinaryUser = false;      // give up root before starting (GiveUpRoot)
  long fileSizeLimit = -1;          // RLIMIT_FSIZE for the child, -1 for none
  bool closeStandardError = false;  // start the program with descriptor 2 closed
  Output output = Output::Captured;
  bool brokenPipeIgnored = false;  // start with SIGPIPE ignored, as some parents leave it
  long addressSpaceLimit = -1;     // RLIMIT_AS for the child in bytes, -1 for none
  std::string program;             // another program to run than veyla-cli (its path)
};

CliOptions WithInput(std::string input, Environment environment = {});
CliOptions WithEnvironment(Environment environment);
CliOptions WithFileSizeLimit(long bytes);
CliOptions AsOrdinaryUser();
CliOptions WithStandardErrorClosed();
CliOptions WithOutput(Output output, bool brokenPipeIgnored = false);
CliOptions WithAddressSpaceLimit(long bytes);

// The program's path, from the build.
const char* CliPath();

// Runs veyla-cli with `arguments` in a session of its own (no controlling terminal, so a
// prompt fails instead of waiting). VEYLA_PASSWORD is removed from the inherited environment.
// A run that takes longer than 20 seconds is killed (status -1): nothing may hang.
CliRun RunCli(const std::vector<std::string>& arguments, const CliOptions& options = {});

// veyla-cli running in the background, for tests that do something while it runs, started as
// RunCli starts it: its standard input is empty, its output is collected by Wait(). Killed
// and waited for when destroyed before Wait().
class BackgroundCli {
 public:
  // Takes the options' environment and user; nothing else applies.
  explicit BackgroundCli(const std::vector<std::string>& arguments, const CliOptions& options = {});
  BackgroundCli(const BackgroundCli&) = delete;
  BackgroundCli& operator=(const BackgroundCli&) = delete;
  ~BackgroundCli();

  // Reads standard error until `text` shows up: false when the program ends (or 20 seconds
  // pass) first.
  bool AwaitStandardError(std::string_view text);
  // Whether the program has not ended yet.
  bool Running() const;
#ifndef _WIN32
  void Signal(int signal) const;
#endif
  // Waits for the end (killing the program after 20 seconds) and gives what it did.
  CliRun Wait();

 private:
#ifdef _WIN32
  // The process and the test's ends of its output pipes (Windows HANDLEs).
  void* process_ = nullptr;
  void* output_ = nullptr;
  void* errors_ = nullptr;
#else
  pid_t pid_ = -1;
  platform::UniqueNativeHandle output_;
  platform::UniqueNativeHandle errors_;
#endif
  std::string earlyErrors_;  // standard error read before Wait()
  bool waited_ = false;
};

}  // namespace veyla::testing
