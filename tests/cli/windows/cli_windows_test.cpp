// veyla-cli.exe where Windows has its own mechanics: UTF-16 arguments, names and environment;
// device names; read-only files and files another program holds; and, in a console window of
// its own, Chinese output, the typed message and the password prompt.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_cases.h"
#include "support/cli_runner.h"
#include "support/console_program.h"
#include "support/hidden_blocks.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"
#include "support/windows_command_line.h"
#include "support/windows_files.h"
#include "text/encoding.h"

namespace veyla::testing {
namespace {

using namespace std::chrono_literals;

// A path in the scratch folder as UTF-8, the way it reaches the program's command line.
std::string Utf8Path(const ScratchDir& dir, std::string_view name) {
  return Utf8FromWide(dir.path().native()) + "\\" + std::string(name);
}

TEST(WindowsCli, NamesArgumentsAndEnvironmentInAnyLanguage) {
  ScratchDir dir;
  const std::string name = "照片 ü 😀.jpg";
  WriteFileBytes(dir.path() / WideFromUtf8(name), kPictureStandIn);
  const std::string carrier = Utf8Path(dir, name);
  const CliRun hidden = RunCli({"hide", carrier, "--message", "今晚八点见"},
                               WithEnvironment({{"VEYLA_PASSWORD", "密码"}}));
  ASSERT_EQ(hidden.status, 0) << hidden.err;
  EXPECT_EQ(ReadFileBytes(dir.path() / WideFromUtf8(name)),
            Concat({kPictureStandIn,
                    HiddenBlock(Stored("今晚八点见"), text::Gb18030FromUtf8("密码"), 1)}));

  // Redirected output is the UTF-8 bytes, as on Linux.
  const CliRun shown = RunCli({"read", carrier, "--password", "密码"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out, "今晚八点见\n");
  const CliRun checked = RunCli({"check", carrier});
  EXPECT_EQ(checked.out, carrier + ": message, password set\n");
}

// check -r walks folders whose names are in any language, and names every file in UTF-8 in
// each of its output forms (a JSON string escapes the backslashes between the names).
TEST(WindowsCli, ChecksFoldersNamedInAnyLanguage) {
  ScratchDir dir;
  const std::string folder = "相册 ü";
  std::filesystem::create_directory(dir.path() / WideFromUtf8(folder));
  const std::string inFolder = folder + "\\照片.jpg";
  WriteFileBytes(dir.path() / WideFromUtf8(inFolder),
                 Concat({kPictureStandIn, HiddenBlock(Bytes("m"), "p", 1)}));
  WriteFileBytes(dir / "plain.jpg", kPictureStandIn);
  const std::string root = Utf8FromWide(dir.path().native());
  const std::string found = Utf8Path(dir, inFolder);
  const std::string plain = Utf8Path(dir, "plain.jpg");
  const auto inJson = [](const std::string& path) {
    std::string escaped;
    for (const char c : path) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return escaped;
  };
  struct Form {
    std::vector<std::string> options;
    std::string out;
  };
  // "plain.jpg" sorts before the folder's name, unit for unit.
  const Form forms[] = {
      {{}, plain + ": no message\n" + found + ": message, password set\n"},
      {{"--null"},
       plain + std::string("\0no message\0", 12) + found +
           std::string("\0message, password set\0", 23)},
      {{"--json"},
       "{\"version\":1,\"path\":\"" + inJson(plain) +
           "\",\"state\":\"none\",\"password\":null,\"length\":null,\"motionPhoto\":false,"
           "\"strayEnd\":false}\n"
           "{\"version\":1,\"path\":\"" +
           inJson(found) +
           "\",\"state\":\"message\",\"password\":true,\"length\":8,\"motionPhoto\":false,"
           "\"strayEnd\":false}\n"},
  };
  for (const Form& form : forms) {
    std::vector<std::string> args = {"check", "-r", root};
    args.insert(args.end(), form.options.begin(), form.options.end());
    SCOPED_TRACE(::testing::PrintToString(args));
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, form.out);
  }
}

// Folders, device names, pipes and missing files: exit 2 at once, nothing created, nothing
// opened.
TEST(WindowsCli, OnlyExistingRegularFilesAreUsed) {
  ScratchDir dir;
  const std::string missing = Utf8Path(dir, "missing.jpg");
  const std::string folder = Utf8FromWide(dir.path().native());
  for (const std::string& target : {folder, missing, std::string("NUL"), std::string("CON"),
                                    std::string("COM1"), std::string(R"(\\.\pipe\veyla)")}) {
    SCOPED_TRACE(target);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"check", target},
                                                 {"read", target},
                                                 {"hide", target, "--message", "m"}}) {
      const CliRun run = RunCli(args);
      EXPECT_EQ(run.status, kFile) << args[0];
      EXPECT_EQ(run.err.rfind("veyla-cli: " + target + ": open: ", 0), 0u) << run.err;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.jpg"));
}

// A read-only file, and a file another program holds open without sharing it: the hide is
// refused and the carrier left as it was; the held file cannot be checked either.
TEST(WindowsCli, ReadOnlyAndHeldFilesAreReportedAndUnchanged) {
  ScratchDir dir;
  const auto carrier = dir / "c.jpg";
  const ByteString before = Concat({kPictureStandIn, HiddenBlock(Bytes("m"), "kvb", 0)});
  WriteFileBytes(carrier, before);

  if (ReadOnlyFilesAreRefusedForWriting(dir.path())) {
    ASSERT_TRUE(::SetFileAttributesW(carrier.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(RunCli({"check", carrier.string()}).status, 0);
    ExpectHideFails(dir, carrier, {"read-only", {"--message", "a"}, {}, kFile});
    ASSERT_TRUE(::SetFileAttributesW(carrier.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(ReadFileBytes(carrier), before);
  }  // else Wine run by root, which writes read-only files: the held file still counts

  const HANDLE held = ::CreateFileW(carrier.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ExpectHideFails(dir, carrier,
                  {"held", {"--message", "a"}, {}, kFile, ": open: Another program has the file open"});
  const CliRun checked = RunCli({"check", carrier.string()});
  EXPECT_EQ(checked.status, kFile);
  EXPECT_EQ(checked.err,
            "veyla-cli: " + carrier.string() + ": open: Another program has the file open\n");
  ::CloseHandle(held);
  EXPECT_EQ(ReadFileBytes(carrier), before);
}

// Types a line and waits until the console shows `until`.
void Answer(ConsoleProgram& program, std::string_view keys, std::string_view until) {
  program.Type(keys);
  ASSERT_TRUE(program.WaitForScreen(until, 20s)) << program.Screen();
}

TEST(ConsoleCli, ShowsChineseTextInTheConsole) {
  ScratchDir dir;
  const std::string carrier = Utf8Path(dir, "c.jpg");
  WriteFileBytes(dir / "c.jpg",
                 Concat({kPictureStandIn, HiddenBlock(Stored("今晚八点见"), "kvb", 0)}));
  ConsoleProgram read(CliPath(), {"read", carrier}, ConsoleProgram::Streams::kConsole);
  EXPECT_EQ(read.Wait(20s), 0);
  EXPECT_NE(read.Screen().find("今晚八点见"), std::string::npos) << read.Screen();
}

TEST(ConsoleCli, TypedMessageAndPasswordsAreTakenAsTypedAndThePasswordsNotShown) {
  ScratchDir dir;
  const std::string carrier = Utf8Path(dir, "c.jpg");
  WriteFileBytes(dir / "c.jpg", kPictureStandIn);
  ConsoleProgram hide(CliPath(), {"hide", carrier, "--ask-password"},
                      ConsoleProgram::Streams::kConsole);
  ASSERT_TRUE(hide.WaitForScreen("Ctrl-Z, Enter", 20s)) << hide.Screen();
  Answer(hide, "第一行\r第二行\r\x1A\r", "Password: ");
  Answer(hide, "zq9密x\b码\r", "Password again: ");
  hide.Type("zq9密码\r");
  EXPECT_EQ(hide.Wait(20s), 0);
  const std::string screen = hide.Screen();
  EXPECT_EQ(screen.find("zq9"), std::string::npos) << screen;
  EXPECT_NE(screen.find("第二行"), std::string::npos) << screen;  // the message is echoed

  // Line ends arrive as on Linux; the password is what was left after Backspace.
  EXPECT_EQ(ReadFileBytes(dir / "c.jpg"),
            Concat({kPictureStandIn,
                    HiddenBlock(Stored("第一行\n第二行\n"), text::Gb18030FromUtf8("zq9密码"), 1)}));
}

}  // namespace
}  // namespace veyla::testing
