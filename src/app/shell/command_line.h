#pragma once
// The window program's command line, the same on every system: `veyla [FILE]`, `veyla --help`
// or `veyla --version`. FILE starts the window with that picture chosen (how a file manager's "Open
// with" hands it over); a file: URI is taken as the local file it names, another URI is
// refused; nothing else is taken. No toolkit reads options from it either (Qt takes its own
// from environment variables such as QT_QPA_PLATFORM and QT_SCALE_FACTOR).

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace veyla::shell {

// Exit codes of the window program.
inline constexpr int kExitClosed = 0;     // the window was closed
inline constexpr int kExitUsage = 1;      // a command line the program does not take
inline constexpr int kExitNoDisplay = 2;  // no graphical display to open the window on (X11,
                                          // Wayland)
inline constexpr int kExitFatal = -1;     // a fatal error, after its error box (255)

struct StartWindow {
  // FILE as given (a file: URI as the path it names): on Windows UTF-8, elsewhere bytes in the
  // file system's encoding.
  std::optional<std::string> picture;
};
struct ShowHelp {};
struct ShowVersion {};
struct UsageError {
  std::string message;  // one line, without the program's name
};
using CommandLine = std::variant<StartWindow, ShowHelp, ShowVersion, UsageError>;

// `arguments` without the program's name (on Windows converted to UTF-8 from the system's
// UTF-16). "--" ends the options, so a FILE may start with "-".
CommandLine ParseCommandLine(std::span<const std::string_view> arguments);

// FILE as the full path the file dialog would give: a relative one taken in `startFolder`
// (where the program was started), "." and ".." steps resolved.
std::filesystem::path PicturePathFromArgument(const std::string& argument,
                                              const std::filesystem::path& startFolder);

// What `veyla --help` prints.
std::string_view HelpText();
// What `veyla --version` prints: "veyla 1.0.0" and a line break.
std::string_view VersionText();

}  // namespace veyla::shell
