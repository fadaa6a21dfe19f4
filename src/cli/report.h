#pragma once
// How veyla-cli ends: its exit statuses, and the one table that turns an Error into the line
// written to standard error and the status the tool exits with.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cli/translation.h"
#include "common/error.h"

namespace veyla::cli {

enum ExitStatus : int {
  kExitSuccess = 0,
  kExitUsage = 1,           // bad command line, empty or unstorable message or password, no
                            // terminal to ask on, a message too long or not enough memory
  kExitFile = 2,            // a file could not be opened, read or written
  kExitNoMessage = 3,       // read: the file holds no hidden block
  kExitPasswordNeeded = 4,  // read: the block has a password and none was given
  kExitDamaged = 5,         // read: the block yields nothing (damaged, or wrong password)
  kExitUnproven = 6,        // repair: the file's end is not shown to be a torn block; hide:
                            // other bytes follow a torn tail; unchanged
};

struct Report {
  ExitStatus status;
  std::string line;  // without the program name and line break
};

// The status and the words for `error`. The error's detail names what the failure concerns
// (the file, the stream), or holds the complaint about the command line.
Report ReportFor(const Error& error);

// What a failure to write standard output names, so that it is never taken for a file's.
inline constexpr std::string_view kStandardOutput = ToTranslate("standard output");

// Writes to standard output; a failure's detail is kStandardOutput.
Result<void> WriteOutput(std::string_view text);
Result<void> WriteOutput(std::span<const std::uint8_t> bytes);

// Writes `text` to standard output: kExitSuccess, or the failure reported.
ExitStatus Print(std::string_view text);

// Writes "veyla-cli: LINE" to standard error, "; AFTERWORD" added when one is given, and gives
// the status to exit with.
ExitStatus ReportFailure(const Error& error, std::string_view afterword = {});

}  // namespace veyla::cli
