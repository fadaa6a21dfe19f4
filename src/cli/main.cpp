// veyla-cli: hides a message in a picture file, checks for one, reads it back.

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/completion.h"
#include "cli/help.h"
#include "cli/report.h"
#include "cli/translation.h"
#include "platform/file.h"
#include "platform/process_inputs.h"
#include "platform/standard_streams.h"

namespace {

using namespace veyla::cli;

ExitStatus Run(int argc, char** argv) {
  const std::vector<std::string> given = veyla::platform::ProgramArguments(argc, argv);
  const std::vector<std::string_view> arguments(given.begin(), given.end());
  const auto parsed = ParseArguments(arguments);
  if (!parsed) return ReportFailure(parsed.error());
  const Options& options = parsed.value();
  switch (options.command) {
    case Command::Check:
      return RunCheck(options);
    case Command::Hide:
      return RunHide(options);
    case Command::Read:
      return RunRead(options);
    case Command::List:
      return RunList(options);
    case Command::Repair:
      return RunRepair(options);
    case Command::Strip:
      return RunStrip(options);
    case Command::Help:
      return Print(HelpText(options.topic));
    case Command::Version:
      return Print(VersionText());
    case Command::Completion:
      return Print(CompletionScript(options.files.front()));
  }
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  veyla::platform::EnsureStandardStreamsOpen();
  veyla::cli::ChooseLanguage();
  veyla::platform::IgnoreFileSizeSignal();
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    return ReportFailure(veyla::Error{veyla::ErrorKind::OutOfMemory});
  } catch (const std::length_error&) {
    // A size beyond what any buffer can hold: memory, as far as the user is concerned.
    return ReportFailure(veyla::Error{veyla::ErrorKind::OutOfMemory});
  } catch (const std::system_error& e) {
    // No room left for another thread is memory too.
    const bool noRoom = e.code() == std::errc::resource_unavailable_try_again ||
                        e.code() == std::errc::not_enough_memory;
    return ReportFailure(noRoom ? veyla::Error{veyla::ErrorKind::OutOfMemory}
                                : veyla::Error{veyla::ErrorKind::Internal, 0, {}, e.what()});
  } catch (const std::exception& e) {
    // Nothing in the tool throws on purpose; whatever a library throws is reported, not let
    // out to end the process without a word.
    return ReportFailure(veyla::Error{veyla::ErrorKind::Internal, 0, {}, e.what()});
  }
}
