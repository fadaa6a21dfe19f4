// The window program's command line on every system: what it takes, what it refuses, FILE as
// the full path the file dialog would give; and which dropped files choose a picture.

#include "app/shell/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/program.h"
#include "support/scratch_dir.h"

namespace veyla::shell::testing {
namespace {

// The outcome as one line: "start", "start FILE", "help", "version" or "error: MESSAGE".
std::string Outcome(const std::vector<std::string>& arguments) {
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  const CommandLine parsed = ParseCommandLine(views);
  if (const auto* start = std::get_if<StartWindow>(&parsed)) {
    return start->picture ? "start " + *start->picture : "start";
  }
  if (std::holds_alternative<ShowHelp>(parsed)) return "help";
  if (std::holds_alternative<ShowVersion>(parsed)) return "version";
  return "error: " + std::get<UsageError>(parsed).message;
}

struct ParseCase {
  const char* what;
  std::vector<std::string> arguments;
  std::string outcome;
};

TEST(CommandLineTest, TakesOneFileOrHelpAndRefusesTheRest) {
  const ParseCase cases[] = {
      {"nothing", {}, "start"},
      {"a picture", {"照片.jpg"}, "start 照片.jpg"},
      {"--help", {"--help"}, "help"},
      {"-h after a file", {"a.jpg", "-h"}, "help"},
      {"a name after --", {"--", "-x.jpg"}, "start -x.jpg"},
      {"--help after --", {"--", "--help"}, "start --help"},
      {"only --", {"--"}, "start"},
      {"--version", {"--version"}, "version"},
      {"-V after a file", {"a.jpg", "-V"}, "version"},
      {"--version after --", {"--", "--version"}, "start --version"},
      {"an option of another program", {"--verbose"}, "error: unknown option '--verbose'"},
      {"a toolkit's own option", {"-platform", "offscreen"}, "error: unknown option '-platform'"},
      {"two files", {"a.jpg", "b.jpg"}, "error: takes at most one FILE"},
      {"an empty name", {""}, "error: FILE is empty"},
      // A file: URI, as desktop environments pass a file (%u), is the file it names.
      {"a file: URI", {"file:///home/u/a%20b.jpg"}, "start /home/u/a b.jpg"},
      {"a file: URI on localhost",
       {"FILE://localhost/tmp/%E7%85%A7%E7%89%87.jpg"},
       "start /tmp/照片.jpg"},
      {"a file: URI without host", {"file:/tmp/x.jpg#top"}, "start /tmp/x.jpg"},
      {"a file: URI after --", {"--", "file:///tmp/%2Dx.jpg"}, "start /tmp/-x.jpg"},
      {"a name with a colon", {"file:a.jpg"}, "start file:a.jpg"},
      {"a web address",
       {"https://example.com/a.jpg"},
       "error: 'https://example.com/a.jpg' is not a local file"},
      {"a broken escape",
       {"file:///tmp/a%2g.jpg"},
       "error: 'file:///tmp/a%2g.jpg' is not a valid file: URI"},
      {"a zero byte",
       {"file:///tmp/a%00.jpg"},
       "error: 'file:///tmp/a%00.jpg' is not a valid file: URI"},
#ifdef _WIN32
      // Drives and the shared folders of other computers, as Windows names them.
      {"a drive", {"file:///C:/Users/u/a%20b.jpg"}, "start C:/Users/u/a b.jpg"},
      {"a drive, old style", {"file:///d|/a.jpg"}, "start d:/a.jpg"},
      {"a shared folder", {"file://server/share/a.jpg"}, "start //server/share/a.jpg"},
      {"a Windows path", {"C:\\图片\\a.jpg"}, "start C:\\图片\\a.jpg"},
#else
      {"a file on another host",
       {"file://server/a.jpg"},
       "error: 'file://server/a.jpg' is not a local file"},
#endif
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(Outcome(c.arguments), c.outcome) << c.what;
  }
}

// A relative FILE names a file in the folder the program was started in, given in full as
// the dialog gives it.
TEST(CommandLineTest, FileBecomesAFullPath) {
#ifdef _WIN32
  const std::filesystem::path start = L"C:\\Users\\u\\图片";
  const struct {
    std::string argument;
    std::filesystem::path path;
  } cases[] = {
      {"照片.jpg", L"C:\\Users\\u\\图片\\照片.jpg"},
      {"./a/../b.jpg", L"C:\\Users\\u\\图片\\b.jpg"},
      {"D:/c.JPEG", L"D:\\c.JPEG"},
      {"//server/share/d.jpg", L"\\\\server\\share\\d.jpg"},
  };
#else
  const std::filesystem::path start = "/home/user/图片";
  const struct {
    std::string argument;
    std::filesystem::path path;
  } cases[] = {
      {"照片.jpg", "/home/user/图片/照片.jpg"},
      {"./a/../b.jpg", "/home/user/图片/b.jpg"},
      {"/tmp/c.JPEG", "/tmp/c.JPEG"},
  };
#endif
  for (const auto& c : cases) {
    EXPECT_EQ(PicturePathFromArgument(c.argument, start), c.path) << c.argument;
  }
}

// A drop chooses a picture only as the file dialog would: one file that exists, no folder.
TEST(DroppedPictureTest, TakesOneExistingFileAndNothingElse) {
  const veyla::testing::ScratchDir dir;
  const std::filesystem::path picture = dir / "照片.jpg";
  const std::filesystem::path folder = dir / "folder.jpg";
  std::filesystem::create_directory(folder);
  { std::ofstream(picture) << "x"; }
  const struct {
    const char* what;
    std::vector<std::filesystem::path> files;
    bool taken;
  } cases[] = {
      {"one file", {picture}, true},
      {"nothing", {}, false},
      {"two files", {picture, picture}, false},
      {"a folder", {folder}, false},
      {"a file that does not exist", {dir / "missing.jpg"}, false},
      {"no local file", {std::filesystem::path()}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DroppedPicture(c.files), c.taken ? std::optional(picture) : std::nullopt) << c.what;
  }
}

}  // namespace
}  // namespace veyla::shell::testing
