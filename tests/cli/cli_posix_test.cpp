// veyla-cli where POSIX systems have their own mechanics: file-size and memory limits,
// permission bits for an ordinary user, FIFOs and devices, output that cannot be written,
// and the password prompt and typed message on a terminal.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "cli_cases.h"
#include "support/child_process.h"
#include "support/cli_runner.h"
#include "support/hidden_blocks.h"
#include "support/pseudo_terminal.h"
#include "support/sanitizers.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"
#include "text/encoding.h"

namespace veyla::testing {
namespace {

TEST(Cli, LimitsAndPermissionsStopAHideAndLeaveTheCarrierUnchanged) {
  ScratchDir dir;
  dir.OpenToOtherUsers();
  const auto carrier = dir / "c.jpg";
  const ByteString before = Concat({kPictureStandIn, HiddenBlock(Bytes("earlier"), "kvb", 0)});
  const auto limitAtSize = static_cast<long>(before.size());
  struct Row {
    HideFailure failure;
    mode_t carrierMode;
  };
  const Row rows[] = {
      {{"file-size limit at the carrier's size",
        {"--message", "a"},
        WithFileSizeLimit(limitAtSize),
        kFile},
       0644},
      {{"file-size limit inside the block",
        {"--message", "a"},
        WithFileSizeLimit(limitAtSize + 5),
        kFile},
       0644},
      {{"not allowed to write", {"--message", "a"}, AsOrdinaryUser(), kFile}, 0444},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.failure.what);
    std::filesystem::remove(carrier);  // whatever mode the last row gave it
    WriteFileBytes(carrier, before);
    ASSERT_EQ(::chmod(carrier.c_str(), row.carrierMode), 0);
    ExpectHideFails(dir, carrier, row.failure);
    EXPECT_EQ(ReadFileBytes(carrier), before);
  }
  ASSERT_EQ(::chmod(carrier.c_str(), 0644), 0);
  const CliRun tooLarge =
      RunCli({"hide", carrier.string(), "--message", "a"}, WithFileSizeLimit(limitAtSize + 5));
  EXPECT_EQ(tooLarge.err,
            "veyla-cli: " + carrier.string() + ": write: File too large; the file is unchanged\n");
}

// Directories, FIFOs, devices and missing files: exit 2 at once, nothing created, no wait
// for a writer on the FIFO.
TEST(Cli, OnlyExistingRegularFilesAreUsed) {
  ScratchDir dir;
  const auto fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto missing = (dir / "missing.jpg").string();
  for (const std::string& target : {fifo, dir.path().string(), std::string("/dev/null"), missing}) {
    SCOPED_TRACE(target);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"check", target},
                                                 {"read", target},
                                                 {"hide", target, "--message", "m"}}) {
      const CliRun run = RunCli(args);
      EXPECT_EQ(run.status, kFile) << args[0];
      EXPECT_EQ(run.err.rfind("veyla-cli: " + target + ": open: ", 0), 0u) << run.err;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
  const CliRun fromFifo = RunCli({"hide", (dir / "c").string(), "--data-file", fifo});
  EXPECT_EQ(fromFifo.status, kFile);
}

TEST(Cli, CarrierNotReadableByTheUserIsReportedAndUnchanged) {
  ScratchDir dir;
  dir.OpenToOtherUsers();
  const auto carrier = (dir / "c.jpg").string();
  const ByteString before = Concat({kPictureStandIn, HiddenBlock(Bytes("m"), "kvb", 0)});
  WriteFileBytes(carrier, before);
  ASSERT_EQ(::chmod(carrier.c_str(), 0000), 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"check", carrier}, {"read", carrier}}) {
    const CliRun run = RunCli(args, AsOrdinaryUser());
    EXPECT_EQ(run.status, kFile);
    EXPECT_EQ(run.err, "veyla-cli: " + carrier + ": open: Permission denied\n");
  }
  ASSERT_EQ(::chmod(carrier.c_str(), 0600), 0);
  EXPECT_EQ(ReadFileBytes(carrier), before);
}

TEST(Cli, AskPasswordPromptsTwiceWithoutEchoWhenHiding) {
  ScratchDir dir;
  const std::string carrier = (dir / "c.jpg").string();
  WriteFileBytes(carrier, kPictureStandIn);
  const TerminalChild cli = StartChildOnTerminal([&] {
    ::execl(CliPath(), CliPath(), "hide", carrier.c_str(), "--message", "m", "--ask-password",
            static_cast<char*>(nullptr));
    return 122;
  });
  std::string shown = ReadTerminal(cli.master, "Password: ");
  ASSERT_EQ(::write(cli.master, "口令 7\n", 9), 9);
  shown += ReadTerminal(cli.master, "Password again: ");
  ASSERT_EQ(::write(cli.master, "口令 7\n", 9), 9);
  shown += ReadTerminal(cli.master, "");
  const int status = WaitForChild(cli.pid);
  ::close(cli.master);
  EXPECT_EQ(status, 0) << shown;
  EXPECT_EQ(shown.find("口令"), std::string::npos) << shown;
  EXPECT_EQ(ReadFileBytes(carrier),
            Concat({kPictureStandIn, HiddenBlock(Bytes("m"), text::Gb18030FromUtf8("口令 7"), 1)}));
}

// Output that cannot be written is a failure (exit 2, said on standard error), whatever the
// command. A reader that went away ends the program by SIGPIPE, as it ends other tools, unless
// the signal is ignored; then it is a failure like any other.
TEST(Cli, OutputThatCannotBeWrittenIsAFailure) {
  ScratchDir dir;
  const auto carrier = (dir / "c.jpg").string();
  const ByteString file = Concat({kPictureStandIn, HiddenBlock(Bytes("m"), "kvb", 0)});
  WriteFileBytes(carrier, file);
  struct Sink {
    const char* what;
    CliOptions run;
    int status;
    std::string err;
  };
  const Sink sinks[] = {
      {"closed", WithOutput(Output::Closed), kFile,
       "veyla-cli: standard output: write: Bad file descriptor\n"},
      {"full", WithOutput(Output::Full), kFile,
       "veyla-cli: standard output: write: No space left on device\n"},
      {"reader gone", WithOutput(Output::ReaderGone), 128 + SIGPIPE, ""},
      {"reader gone, SIGPIPE ignored", WithOutput(Output::ReaderGone, true), kFile,
       "veyla-cli: standard output: write: Broken pipe\n"},
  };
  for (const Sink& sink : sinks) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"read", carrier},
                                                 {"read", carrier, "--raw"},
                                                 {"check", carrier},
                                                 {"--help"},
                                                 {"--version"}}) {
      SCOPED_TRACE(std::string(sink.what) + ": " + args[0]);
      const CliRun run = RunCli(args, sink.run);
      EXPECT_EQ(run.status, sink.status);
      EXPECT_EQ(run.err, sink.err);
    }
  }
  EXPECT_EQ(ReadFileBytes(carrier), file);
}

// Hide and read go through the message in pieces: a 64 MiB message is hidden from a file and
// from a pipe, a 64 MiB text from a file, and read back, in 40 MiB of address space (the program with its thread takes
// about 20). Memory that runs out all the same is said as such (exit 1), never taken for a
// damaged block or a file that could not be read, and leaves the file unchanged.
TEST(Cli, MemoryStaysBoundedWhateverTheMessageSize) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "the address sanitizer needs more address space";
  }
  ScratchDir dir;
  ByteString message(64 << 20);
  for (std::size_t i = 0; i < message.size(); ++i) {
    message[i] = static_cast<std::uint8_t>(i % 251 + 1);
  }
  const auto data = (dir / "data.bin").string();
  WriteFileBytes(data, message);
  const ByteString hidden = Concat({kPictureStandIn, HiddenBlock(message, "kvb", 0)});
  const auto carrier = (dir / "c.jpg").string();
  const long roomy = 40L << 20;
  const long cramped = 14L << 20;  // the program starts, its buffers do not fit

  for (const bool fromPipe : {false, true}) {
    SCOPED_TRACE(fromPipe ? "from a pipe" : "from a file");
    WriteFileBytes(carrier, kPictureStandIn);
    CliOptions options = WithAddressSpaceLimit(roomy);
    if (fromPipe) options.input = AsString(message);
    const CliRun hide = RunCli({"hide", carrier, "--data-file", fromPipe ? "-" : data}, options);
    EXPECT_EQ(hide.status, 0) << hide.err;
    EXPECT_TRUE(ReadFileBytes(carrier) == hidden);
  }
  // Text is stored as it is read, too.
  std::string typed;
  while (typed.size() < message.size()) typed += "\u4e2d\u6587 text\n";
  const auto textFile = (dir / "message.txt").string();
  WriteFileBytes(textFile, Bytes(typed));
  WriteFileBytes(carrier, kPictureStandIn);
  const CliRun hideText =
      RunCli({"hide", carrier, "--message-file", textFile}, WithAddressSpaceLimit(roomy));
  EXPECT_EQ(hideText.status, 0) << hideText.err;
  EXPECT_TRUE(ReadFileBytes(carrier) ==
              Concat({kPictureStandIn,
                      HiddenBlock(BytesFromText(text::EncodeGb18030(typed).value()), "kvb", 0)}));

  WriteFileBytes(carrier, hidden);
  const CliRun raw = RunCli({"read", carrier, "--raw"}, WithAddressSpaceLimit(roomy));
  EXPECT_EQ(raw.status, 0) << raw.err;
  EXPECT_TRUE(raw.out == AsString(message));
  const CliRun text = RunCli({"read", carrier}, WithAddressSpaceLimit(roomy));
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_TRUE(text.out == text::Utf8FromGb18030(AsString(message)) + "\n");

  WriteFileBytes(carrier, kPictureStandIn);
  const CliRun starved =
      RunCli({"hide", carrier, "--data-file", data}, WithAddressSpaceLimit(cramped));
  EXPECT_EQ(starved.status, kUsage);
  EXPECT_EQ(starved.err, "veyla-cli: " + data + ": not enough memory; the file is unchanged\n");
  EXPECT_EQ(ReadFileBytes(carrier), kPictureStandIn);
}

// list opens every block with the password as read does, a piece at a time: two blocks of
// 64 MiB each are listed in the same 40 MiB of address space.
TEST(Cli, ListOpensLargeBlocksInBoundedMemory) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "the address sanitizer needs more address space";
  }
  ScratchDir dir;
  std::string message(64 << 20, ' ');
  for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<char>('a' + i % 26);
  const ByteString block = HiddenBlock(Bytes(message), "pw", 1);
  const auto carrier = (dir / "c.jpg").string();
  WriteFileBytes(carrier, Concat({kPictureStandIn, block, block}));
  const std::string described =
      ", " + std::to_string(block.size() - 12) + " bytes of ciphertext, password set";
  const CliRun list =
      RunCli({"list", carrier, "--password", "pw"}, WithAddressSpaceLimit(40L << 20));
  EXPECT_EQ(list.status, 0) << list.err;
  const std::string at = std::to_string(kPictureStandIn.size());
  EXPECT_TRUE(list.out == carrier + ": block at " +
                              std::to_string(kPictureStandIn.size() + block.size()) + described +
                              ": " + message + "\n" + carrier + ": block at " + at + described +
                              ": " + message + "\n" + carrier + ": picture bytes from 0 to " + at +
                              " (no block ends there)\n")
      << list.out.substr(0, 200) << list.err;
}

// On a terminal the message ends where the user presses Ctrl-D once at the start of a line.
TEST(Cli, AMessageTypedOnATerminalEndsAtOneCtrlD) {
  ScratchDir dir;
  const std::string carrier = (dir / "c.jpg").string();
  WriteFileBytes(carrier, kPictureStandIn);
  const TerminalChild cli = StartChildOnTerminal([&] {
    ::execl(CliPath(), CliPath(), "hide", carrier.c_str(), "--password", "p",
            static_cast<char*>(nullptr));
    return 122;
  });
  const std::string hint = ReadTerminal(cli.master, "line of its own:");
  const std::string typed = "第一行\n第二行\n\x04";
  ASSERT_EQ(::write(cli.master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  // A second Ctrl-D never comes: a program that waits for one is ended after a while.
  const int status = WaitForChildBriefly(cli.pid, std::chrono::seconds(10));
  ::close(cli.master);
  EXPECT_EQ(status, 0) << hint;
  EXPECT_EQ(ReadFileBytes(carrier),
            Concat({kPictureStandIn, HiddenBlock(Stored("第一行\n第二行\n"), "p", 1)}));
}

// Messages and help speak the user's language as the locale chooses it (LANGUAGE, then LC_ALL,
// LC_MESSAGES, LANG); English stays the default and wins in the C locale. The words check
// writes for scripts, and the bytes of a message read back, are the same in every language.
TEST(Cli, SpeaksTheUsersLanguage) {
  ScratchDir dir;
  const std::string carrier = (dir / "图片.jpg").string();
  WriteFileBytes(carrier, kPictureStandIn);
  const Environment chinese = {{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "zh_CN"}};
  // The zh_CN.UTF-8 locale, made here (the system need not have it) and found by LOCPATH.
  const std::string locales = (dir / "locales").string();
  std::filesystem::create_directory(locales);
  ASSERT_EQ(std::system(("localedef -i zh_CN -f UTF-8 '" + locales + "/zh_CN.UTF-8'").c_str()), 0);
  struct Case {
    const char* what;
    Environment environment;
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {"Chinese by LANGUAGE", chinese, {"chek"},
       "veyla-cli: 未知命令 'chek'；你是不是要用 'check'？\n"
       "用法：veyla-cli COMMAND [OPTION]... FILE...\n参见 'veyla-cli help'\n"},
      {"Chinese by LANG", {{"LOCPATH", locales},
        {"LC_ALL", ""},
        {"LANGUAGE", ""},
        {"LC_MESSAGES", ""},
        {"LANG", "zh_CN.UTF-8"}},
       {"read", carrier, "--raw", "--raw", "-x"},
       "veyla-cli: 未知选项 '-x'\n用法：veyla-cli read FILE [OPTION]...\n参见 'veyla-cli help read'\n"},
      {"English in the C locale", {{"LC_ALL", "C"}, {"LANGUAGE", "zh_CN"}}, {"chek"},
       "veyla-cli: unknown command 'chek'; did you mean 'check'?\n"
       "usage: veyla-cli COMMAND [OPTION]... FILE...\nsee 'veyla-cli help'\n"},
      {"English without a catalogue for the language", {{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "fr"}},
       {"read", carrier}, "veyla-cli: " + carrier + ": no hidden message\n"},
      {"Chinese for a file's refusal", chinese, {"read", carrier},
       "veyla-cli: " + carrier + ": 没有隐藏的消息\n"},
      {"Chinese for what the file now holds", chinese, {"strip", carrier},
       "veyla-cli: " + carrier + ": 没有隐藏的消息; 文件不以一个完整的块结尾；文件未改变\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CliRun run = RunCli(c.args, WithEnvironment(c.environment));
    EXPECT_EQ(run.err, c.err);
  }

  // Help in Chinese, every page within 80 columns.
  const CliRun overview = RunCli({"help"}, WithEnvironment(chinese));
  EXPECT_NE(overview.out.find("\n命令：\n  check   说明哪些文件含有隐藏的消息\n"), std::string::npos)
      << overview.out;
  for (const char* command : {"check", "hide", "read", "list", "repair", "strip", "help"}) {
    const CliRun page = RunCli({command, "--help"}, WithEnvironment(chinese));
    EXPECT_EQ(page.status, 0);
    EXPECT_NE(page.out.find("。"), std::string::npos) << page.out;
    EXPECT_EQ(WidestLine(page.out), "") << command;
  }
  EXPECT_EQ(WidestLine(overview.out), "");

  // What scripts read stays as it is.
  ASSERT_EQ(RunCli({"hide", carrier, "--message", "你好"}, WithEnvironment(chinese)).status, 0);
  for (const Environment& environment : {chinese, Environment{{"LC_ALL", "C"}}}) {
    EXPECT_EQ(RunCli({"check", carrier}, WithEnvironment(environment)).out,
              carrier + ": message, no password\n");
    EXPECT_EQ(RunCli({"read", carrier}, WithEnvironment(environment)).out, "你好\n");
  }
}

// What is still English in `said`: the first word of Latin letters that is none of the
// program's own names (itself, its commands and options, its variable) nor the name of an
// encoding or of a file, once the scratch folder's path is taken out.
std::string EnglishLeft(std::string said, const std::string& scratch) {
  for (std::size_t at; (at = said.find(scratch)) != std::string::npos;) said.erase(at, scratch.size());
  static const std::regex kOwnNames(
      R"(veyla-cli|\b(repair|strip)\b|--[a-z-]+|VEYLA_PASSWORD|GB18030|UTF-8|Ctrl-D|\.jpg)");
  static const std::regex kWord("[A-Za-z]{2,}");
  const std::string rest = std::regex_replace(said, kOwnNames, "");
  std::smatch word;
  return std::regex_search(rest, word, kWord) ? word.str() + " in: " + said : "";
}

// In Chinese every sentence the program says is Chinese, down to the steps and causes of a
// failure and the lines of a listing; only names stay as they are.
TEST(Cli, EverySentenceIsInTheUsersLanguage) {
  ScratchDir dir;
  const Environment chinese = {{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "zh_CN"}};
  const std::string carrier = (dir / "图.jpg").string();
  const std::string blocksOnly = (dir / "块.jpg").string();
  const std::string empty = (dir / "空").string();
  const std::string folder = (dir / "夹").string();
  WriteFileBytes(carrier, Concat({kPictureStandIn, HiddenBlock(Stored("甲"), "口令", 1),
                                  HiddenBlock(Stored("乙"), "kvb", 0)}));
  WriteFileBytes(blocksOnly, HiddenBlock(Stored("丙"), "kvb", 0));
  WriteFileBytes(empty, {});
  std::filesystem::create_directories(folder + "/里");
  std::filesystem::create_directory_symlink("..", folder + "/里/上");
  CliOptions full = WithOutput(Output::Full);
  full.environment = chinese;
  struct Case {
    std::vector<std::string> args;
    CliOptions run;
  };
  const Case cases[] = {
      {{"list", carrier, "--password", "错"}, WithEnvironment(chinese)},
      {{"list", blocksOnly}, WithEnvironment(chinese)},
      {{"read", carrier, "--password-file", empty}, WithEnvironment(chinese)},
      {{"read", carrier, "--password-file", (dir / "无").string()}, WithEnvironment(chinese)},
      {{"hide", carrier, "--ask-password", "--message", "丁"}, WithEnvironment(chinese)},
      {{"check", "-r", "--follow", folder}, WithEnvironment(chinese)},
      {{"hide", carrier, "--message", "\xff"}, WithEnvironment(chinese)},
      {{"read", blocksOnly}, full},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli(c.args, c.run);
    const std::string said = run.out + run.err;
    SCOPED_TRACE(said);
    EXPECT_NE(said.find_first_of("\xe4\xe5\xe6\xe7\xe8\xe9"), std::string::npos);
    EXPECT_EQ(EnglishLeft(said, dir.path().string()), "");
  }
}

// The prompts on a terminal are the user's language too.
TEST(Cli, PromptsAreInTheUsersLanguage) {
  ScratchDir dir;
  const std::string carrier = (dir / "c.jpg").string();
  WriteFileBytes(carrier, kPictureStandIn);
  const TerminalChild cli = StartChildOnTerminal([&] {
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("LANGUAGE", "zh_CN", 1);
    ::execl(CliPath(), CliPath(), "hide", carrier.c_str(), "--ask-password",
            static_cast<char*>(nullptr));
    return 122;
  });
  std::string shown = ReadTerminal(cli.master, "Ctrl-D：");
  ASSERT_EQ(::write(cli.master, "m\n\x04", 3), 3);
  shown += ReadTerminal(cli.master, "密码：");
  ASSERT_EQ(::write(cli.master, "p\n", 2), 2);
  shown += ReadTerminal(cli.master, "再次输入密码：");
  ASSERT_EQ(::write(cli.master, "p\n", 2), 2);
  shown += ReadTerminal(cli.master, "");
  const int status = WaitForChild(cli.pid);
  ::close(cli.master);
  EXPECT_EQ(status, 0) << shown;
  EXPECT_EQ(EnglishLeft(shown, dir.path().string()), "");
  EXPECT_EQ(ReadFileBytes(carrier), Concat({kPictureStandIn, HiddenBlock(Stored("m\n"), "p", 1)}));
}

}  // namespace
}  // namespace veyla::testing
