#include "app/shell/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace veyla::shell {
namespace {

// Windows names drives by letter and reaches the files of other computers by the host's name
// (\\server\share\...).
#ifdef _WIN32
constexpr bool kWindowsFileNames = true;
#else
constexpr bool kWindowsFileNames = false;
#endif

bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// "scheme://...": how every URI that names a host starts.
bool IsUri(std::string_view argument) {
  const auto end = argument.find("://");
  if (end == std::string_view::npos || end == 0 ||
      !std::isalpha(static_cast<unsigned char>(argument.front()))) {
    return false;
  }
  return std::all_of(
      argument.begin(), argument.begin() + static_cast<std::ptrdiff_t>(end), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
      });
}

// Every "%XX" as its byte; nullopt for a broken escape or a zero byte, which no file name holds.
std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      bytes += text[i];
      continue;
    }
    unsigned value = 0;
    const char* digits = text.data() + i + 1;
    if (text.size() - i < 3 || std::from_chars(digits, digits + 2, value, 16).ptr != digits + 2 ||
        value == 0) {
      return std::nullopt;
    }
    bytes += static_cast<char>(value);
    i += 2;
  }
  return bytes;
}

// FILE as a file name: a file: URI ("file:///path", "file://localhost/path" or "file:/path",
// percent-encoded, as desktop environments pass a file) is the local file it names; any other
// URI names no local file; everything else is a file name as it stands. On Windows
// "file:///C:/path" names C:\path and "file://server/share/path" the shared \\server\share\path.
std::variant<std::string, UsageError> FileNameOf(std::string_view argument) {
  std::string quoted(1, '\'');
  quoted.append(argument).push_back('\'');
  if (!SameLetters(argument.substr(0, 6), "file:/")) {
    if (IsUri(argument)) return UsageError{quoted + " is not a local file"};
    return std::string(argument);
  }
  std::string_view path = argument.substr(5);
  std::string_view host;
  if (path.starts_with("//")) {
    path.remove_prefix(2);
    const auto slash = path.find('/');
    host = path.substr(0, slash);
    if (SameLetters(host, "localhost")) host = {};
    if (slash == std::string_view::npos || !(host.empty() || kWindowsFileNames)) {
      return UsageError{quoted + " is not a local file"};
    }
    path.remove_prefix(slash);
  }
  std::optional<std::string> decoded = PercentDecoded(path.substr(0, path.find_first_of("?#")));
  if (!decoded) return UsageError{quoted + " is not a valid file: URI"};
  if (!host.empty()) return "//" + std::string(host) + *decoded;
  // "/C:/..." or "/C|/...": a drive, which has no slash before it.
  if (kWindowsFileNames && decoded->size() >= 3 &&
      std::isalpha(static_cast<unsigned char>((*decoded)[1])) &&
      ((*decoded)[2] == ':' || (*decoded)[2] == '|') &&
      (decoded->size() == 3 || (*decoded)[3] == '/')) {
    (*decoded)[2] = ':';
    decoded->erase(0, 1);
  }
  return std::move(*decoded);
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> arguments) {
  StartWindow start;
  bool optionsEnded = false;
  for (std::string_view argument : arguments) {
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && (argument == "--help" || argument == "-h")) {
      return ShowHelp{};
    }
    if (!optionsEnded && (argument == "--version" || argument == "-V")) {
      return ShowVersion{};
    }
    if (!optionsEnded && argument.starts_with('-')) {
      return UsageError{"unknown option '" + std::string(argument) + "'"};
    }
    if (argument.empty()) {
      return UsageError{"FILE is empty"};
    }
    if (start.picture) {
      return UsageError{"takes at most one FILE"};
    }
    auto file = FileNameOf(argument);
    if (auto* refused = std::get_if<UsageError>(&file)) {
      return std::move(*refused);
    }
    start.picture = std::move(std::get<std::string>(file));
  }
  return start;
}

std::filesystem::path PicturePathFromArgument(const std::string& argument,
                                              const std::filesystem::path& startFolder) {
#ifdef _WIN32
  std::filesystem::path file(std::u8string(argument.begin(), argument.end()));
  // A shared folder's path (\\server\share\...) is full already; the library knows no root
  // but a drive's, and would take it for a path on the starting folder's drive.
  const std::wstring& name = file.native();
  const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  if (name.size() > 2 && separator(name[0]) && separator(name[1])) {
    return file.make_preferred();
  }
#else
  const std::filesystem::path file(argument);
#endif
  return (startFolder / file).lexically_normal();
}

std::string_view HelpText() {
  return R"(Usage:
  veyla [FILE]
  veyla --help
  veyla --version

Opens the Veyla window, which hides a short text message inside a JPEG picture and
reads it back. With FILE the window starts with FILE chosen, exactly as if it had been
chosen with 图片浏览: its name in the file-name box, the picture shown, and the status
line saying whether it holds a message. A file dropped on the window is chosen the
same way.

FILE may also be a file: URI (file:///home/me/a%20b.jpg), as desktop environments pass a
file; other URIs are refused. veyla takes no other argument or option; "--" ends the
options, for a FILE whose name starts with "-". veyla-cli hides and reads messages from the
command line.

Exit status:
  0    the window was closed
  1    the command line was not one of the above
  2    no graphical display was found
  255  a fatal error, after its error box
)";
}

std::string_view VersionText() {
  return "veyla " VEYLA_VERSION "\n";
}

}  // namespace veyla::shell
