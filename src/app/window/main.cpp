// The window program: the command line, start-up, the event loop, shut-down.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "app/shell/command_line.h"
#include "app/shell/program.h"
#include "app/window/qt_toolkit.h"
#include "platform/file.h"

namespace {

using veyla::shell::CommandLine;
using veyla::shell::ShowHelp;
using veyla::shell::ShowVersion;
using veyla::shell::StartWindow;
using veyla::shell::UsageError;

CommandLine ReadCommandLine(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return veyla::shell::ParseCommandLine(arguments);
}

int RunWindow(const StartWindow& start, char* programName) {
  // Taken before the working folder changes below, so a relative FILE names what the user meant.
  std::optional<std::filesystem::path> picture;
  if (start.picture) {
    std::error_code unknown;
    picture = veyla::shell::PicturePathFromArgument(*start.picture,
                                                    std::filesystem::current_path(unknown));
  }
  // Qt sees no argument of the command line: everything on it is the program's own.
  int qtArgc = 1;
  char* qtArgv[] = {programName, nullptr};
  auto startUp = std::make_unique<veyla::window::StartUpMessages>();
  veyla::window::VeylaApplication application(qtArgc, qtArgv);
  startUp.reset();
  veyla::window::InstallQtChineseTranslations();
  veyla::window::QtToolkit toolkit;
  // Relative file names typed into the file-name box resolve against the program's folder.
  veyla::shell::EnterProgramFolder(toolkit);

  veyla::shell::Program program(toolkit, veyla::shell::ProgramDefaultHooks());
  return program.Run(picture);
}

}  // namespace

int main(int argc, char** argv) {
  veyla::platform::IgnoreFileSizeSignal();
  const CommandLine commandLine = ReadCommandLine(argc, argv);
  const bool help = std::holds_alternative<ShowHelp>(commandLine);
  if (help || std::holds_alternative<ShowVersion>(commandLine)) {
    const std::string_view text = help ? veyla::shell::HelpText() : veyla::shell::VersionText();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;  // 1: the text could not be written
  }
  if (const auto* error = std::get_if<UsageError>(&commandLine)) {
    std::fprintf(stderr, "veyla: %s\nTry 'veyla --help'.\n", error->message.c_str());
    return veyla::shell::kExitUsage;
  }
  return RunWindow(std::get<StartWindow>(commandLine), argv[0]);
}
