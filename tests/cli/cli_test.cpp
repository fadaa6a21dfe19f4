// veyla-cli as a user runs it: the real program, real files, exit statuses and output.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/message_cipher.h"
#include "cli_cases.h"
#include "support/cli_runner.h"
#include "support/hidden_blocks.h"
#include "support/sanitizers.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"
#include "text/encoding.h"

namespace veyla::testing {
namespace {

// Options for a run with one environment variable and nothing on standard input.
CliOptions Env(std::string name, std::string value) {
  // WithEnvironment takes a list of name/value pairs. Env wraps a single pair so that a table
  // entry can set one variable inline, as the VEYLA_PASSWORD cases do.
  return WithEnvironment({{std::move(name), std::move(value)}});
}

// One hide-then-read scenario: the arguments and run options for each command, the exact bytes and
// password HiddenBlock must reproduce for the appended block, and what read must print.
struct RoundTrip {
  const char* what;
  std::vector<std::string> hideArgs;  // after "hide FILE"; "@name" is a file in the scratch folder
  // Standard input and environment for the hide run, built with WithInput or WithEnvironment;
  // empty means no input and no extra variables.
  CliOptions hideRun;
  std::vector<std::string> readArgs;  // after "read FILE"
  // Options for the read run, kept apart from hideRun so that a password can come from a different
  // source on each side.
  CliOptions readRun;
  ByteString stored;     // the message bytes the block must hold
  std::string password;  // the password the block must be encrypted under (GB18030)
  // Third argument to HiddenBlock. In these cases 0 goes with the default password "kvb" and 1
  // with a password the user gave.
  std::int32_t flag;
  std::string expectedOut;  // what read prints
};

// Builds the cases afresh on each call. The expected outputs show that read prints the message and
// then one line break, even when the message already ends in one, and that with --raw it adds
// nothing.
std::vector<RoundTrip> RoundTrips() {
  // Zero bytes, 0xFF and 0x80 must come back unchanged under --raw. These are the same eight bytes
  // the test writes to data.bin, and the two must match for the block comparison to hold.
  const ByteString binary = {0, 1, 0xFF, 'a', 0, 0x80, 0x1F, 0};
  ByteString large(std::size_t{300} * 1024);
  // Byte i is (i * 7) mod 256; for example i = 40 gives 280 mod 256 = 24. Since 7 is odd, each run
  // of 256 bytes holds every byte value once. The whole buffer is 307200 bytes.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7);
  // CJK characters and an emoji outside the Basic Multilingual Plane. Both are expected to survive
  // the trip to GB18030 and back.
  const std::string chinese = "你好 Veyla 😀";
  return {
      {"text, default password",
       {"--message", chinese},
       {},
       {"--password", "ignored"},
       {},
       Stored(chinese),
       "kvb",
       0,
       chinese + "\n"},
      {"text and password, both converted to GB18030",
       {"--message", "秘密 message", "--password", "密码"},
       {},
       {"--password=密码"},
       {},
       Stored("秘密 message"),
       text::Gb18030FromUtf8("密码"),
       1,
       "秘密 message\n"},
      {"standard input, password from the environment",
       {},
       WithInput("line one\nline two\n", {{"VEYLA_PASSWORD", "env pw"}}),
       {},
       WithEnvironment({{"VEYLA_PASSWORD", "env pw"}}),
       Bytes("line one\nline two\n"),
       "env pw",
       1,
       "line one\nline two\n\n"},
      {"message file, password file with a CRLF line break",
       {"--message-file", "@message.txt", "--password-file", "@password.txt"},
       {},
       {"--password", "pw"},
       {},
       Stored("文件里的消息\n"),
       "pw",
       1,
       "文件里的消息\n\n"},
#ifndef _WIN32
      // A shell's process substitution names a pipe /dev/fd/N (POSIX systems).
      {"password from a pipe, as process substitution gives it",
       {"--message", "m", "--password-file", "/dev/stdin"},
       WithInput("piped pw\n"),
       {"--password", "piped pw"},
       {},
       Bytes("m"),
       "piped pw",
       1,
       "m\n"},
#endif
      {"data file with zero bytes, read raw",
       {"--data-file", "@data.bin"},
       {},
       {"--raw"},
       {},
       binary,
       "kvb",
       0,
       AsString(binary)},
      {"data file read as text ends at the first zero byte",
       {"--data-file", "@text0.bin"},
       {},
       {},
       {},
       Bytes(std::string_view("ab\0cd", 5)),
       "kvb",
       0,
       "ab\n"},
      {"data on standard input",
       {"--data-file", "-", "--password", "x"},
       WithInput(AsString(large)),
       {"--raw", "--password", "x"},
       {},
       large,
       "x",
       1,
       AsString(large)},
  };
}

// The files the cases name with "@" are written once up front. Only the carrier is reset on each
// round.
TEST(Cli, HideThenReadRoundTripsAndAppendsTheWindowsBlock) {
  ScratchDir dir;
  WriteFileBytes(dir / "message.txt", Bytes("文件里的消息\n"));
  // The stored password for this case is "pw", so the trailing CRLF of a password file is not part
  // of the password.
  WriteFileBytes(dir / "password.txt", Bytes("pw\r\n"));
  WriteFileBytes(dir / "data.bin", {0, 1, 0xFF, 'a', 0, 0x80, 0x1F, 0});
  // Five bytes with a zero at index 2. Read as text, the output stops at that zero and prints
  // "ab\n".
  WriteFileBytes(dir / "text0.bin", Bytes(std::string_view("ab\0cd", 5)));
  const auto carrier = dir / "picture.jpg";
  for (const RoundTrip& t : RoundTrips()) {
    SCOPED_TRACE(t.what);
    // Rewriting the carrier on every round makes the expected file exactly kPictureStandIn plus
    // one block, whatever earlier rounds appended.
    WriteFileBytes(carrier, kPictureStandIn);
    std::vector<std::string> hide = {"hide", carrier.string()};
    // Resolve turns "@name" into a path inside the scratch folder; other arguments pass through
    // unchanged.
    for (const auto& a : Resolve(dir, t.hideArgs)) hide.push_back(a);
    const CliRun hidden = RunCli(hide, t.hideRun);
    ASSERT_EQ(hidden.status, 0) << hidden.err;
    // Even a successful hide writes something to standard error: it must be exactly the notice
    // NoRecordNotice builds for this carrier, and nothing more.
    EXPECT_EQ(hidden.err, NoRecordNotice(carrier));
    // Hide appends: the picture bytes stay as they were and the block follows them.
    EXPECT_EQ(ReadFileBytes(carrier),
              Concat({kPictureStandIn, HiddenBlock(t.stored, t.password, t.flag)}));

    std::vector<std::string> read = {"read", carrier.string()};
    // Read arguments take no "@" names, so they are used as given.
    for (const auto& a : t.readArgs) read.push_back(a);
    const CliRun shown = RunCli(read, t.readRun);
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, t.expectedOut);
  }
}

// A second hide appends after the first block rather than replacing it. Read shows the last block.
TEST(Cli, TheSecondOfTwoHidesIsRead) {
  ScratchDir dir;
  const auto carrier = (dir / "c.jpg").string();
  WriteFileBytes(carrier, kPictureStandIn);
  ASSERT_EQ(RunCli({"hide", carrier, "--message", "first", "--password", "one"}).status, 0);
  // No password is given here, so this block uses "kvb" and flag 0. The password of the earlier
  // block is not carried over.
  ASSERT_EQ(RunCli({"hide", carrier, "--message", "second"}).status, 0);
  EXPECT_EQ(ReadFileBytes(carrier), Concat({kPictureStandIn, HiddenBlock(Bytes("first"), "one", 1),
                                            HiddenBlock(Bytes("second"), "kvb", 0)}));
  EXPECT_EQ(RunCli({"read", carrier}).out, "second\n");
}

TEST(Cli, CheckPrintsOneLinePerFileAndFailsForFilesItCannotOpen) {
  ScratchDir dir;
  const auto none = (dir / "none.jpg").string();
  const auto withPassword = (dir / "pw.jpg").string();
  const auto odd = (dir / "odd.jpg").string();
  const auto plain = (dir / "plain.jpg").string();
  const auto tiny = (dir / "tiny").string();
  const auto misfit = (dir / "misfit.jpg").string();
  // A block hidden with flag 0 is reported as "no password"; the blocks with flags 1 and 7 below
  // are both reported as "password set".
  WriteFileBytes(none, Concat({kPictureStandIn, HiddenBlock(Bytes("m"), "kvb", 0)}));
  // A trailer whose ciphertext would begin before the start of the file ends no block: check
  // says so as list does.
  WriteFileBytes(misfit, Concat({Bytes("xx"), HandTrailer(0, 8)}));
  WriteFileBytes(withPassword, Concat({kPictureStandIn, HiddenBlock(Bytes("m"), "p", 1)}));
  WriteFileBytes(odd, Concat({kPictureStandIn, HandTrailer(7, 0)}));
  WriteFileBytes(plain, kPictureStandIn);
  // Four bytes with no picture and no block. Check reports this as no message, not as an error.
  WriteFileBytes(tiny, Bytes("1973"));

  const CliRun all = RunCli({"check", none, withPassword, odd, plain, tiny, misfit});
  // Status 0 even though tiny and misfit hold no valid block: only files that cannot be opened
  // make check fail.
  EXPECT_EQ(all.status, 0);
  EXPECT_EQ(all.out, none + ": message, no password\n" + withPassword +
                         ": message, password set\n" + odd + ": message, password set\n" + plain +
                         ": no message\n" + tiny + ": no message\n" + misfit + ": no message\n");
  EXPECT_EQ(all.err, "");
  // list reports the span from 0 to 14, the whole file, and the reason the trailer ends no block.
  EXPECT_EQ(RunCli({"list", misfit}).out,
            misfit + ": not a block from 0 to 14 (its trailer's length does not fit)\n");

  const auto missing = (dir / "missing.jpg").string();
  // The scratch folder itself is passed as a FILE and fails on open, like the missing file.
  const CliRun some = RunCli({"check", missing, none, dir.path().string()});
  // One unopenable file makes the whole run exit with kFile. The file that opens is still reported
  // on standard output, and the errors appear on standard error in argument order, each with the
  // system's error text.
  EXPECT_EQ(some.status, kFile);
  EXPECT_EQ(some.out, none + ": message, no password\n");
  EXPECT_EQ(some.err, "veyla-cli: " + missing + ": open: No such file or directory\n" +
                          "veyla-cli: " + dir.path().string() + ": open: Is a directory\n");
}

// The run field defaults to no input and no extra environment, so most cases leave it out.
struct ReadCase {
  const char* what;
  ByteString file;
  std::vector<std::string> args;
  int status;
  std::string out;
  CliOptions run = {};
};

TEST(Cli, ReadExitStatuses) {
  // Flag 1 under the password "right". Read with no password must stop with kPasswordNeeded, and
  // with a wrong one with kDamaged.
  const ByteString locked = HiddenBlock(Bytes("locked"), "right", 1);
  // Eight bytes in front of hand-made trailers whose ciphertext length is 9, negative, INT32_MIN
  // or INT32_MAX. Each must end in kDamaged. Length 8 fits exactly, but 0x42 bytes do not decrypt.
  const ByteString eight(8, 0x42);
  const ReadCase cases[] = {
      {"no block", kPictureStandIn, {}, kNoMessage, ""},
      {"password needed", Concat({kPictureStandIn, locked}), {}, kPasswordNeeded, ""},
      {"right password", Concat({kPictureStandIn, locked}), {"--password", "right"}, 0, "locked\n"},
      {"wrong password", Concat({kPictureStandIn, locked}), {"--password", "wrong"}, kDamaged, ""},
      {"empty block", Concat({kPictureStandIn, HandTrailer(0, 0)}), {}, 0, "\n"},
      {"empty block, raw",
       Concat({kPictureStandIn, HandTrailer(1, 0)}),
       {"--raw", "--password", "p"},
       0,
       ""},
      {"length beyond the file", Concat({eight, HandTrailer(0, 9)}), {}, kDamaged, ""},
      {"negative length", Concat({eight, HandTrailer(0, -8)}), {}, kDamaged, ""},
      {"length -2^31", Concat({eight, HandTrailer(0, INT32_MIN)}), {}, kDamaged, ""},
      {"length 2^31-1", Concat({eight, HandTrailer(0, INT32_MAX)}), {}, kDamaged, ""},
      {"garbage ciphertext", Concat({eight, HandTrailer(0, 8)}), {}, kDamaged, ""},
      {"odd flag, no password: the empty password",
       Concat({kPictureStandIn, HiddenBlock(Bytes("odd"), "", 2)}),
       {},
       0,
       "odd\n"},
      // A password that is given but empty, or no text, is refused wherever one is used.
      {"empty VEYLA_PASSWORD",
       Concat({kPictureStandIn, locked}),
       {},
       kUsage,
       "",
       Env("VEYLA_PASSWORD", "")},
      {"empty --password", Concat({kPictureStandIn, locked}), {"--password", ""}, kUsage, ""},
      {"private-use VEYLA_PASSWORD",
       Concat({kPictureStandIn, locked}),
       {},
       kUsage,
       "",
       Env("VEYLA_PASSWORD", "\uE78D")},
  };
  // One carrier is rewritten for each case, so no case sees another case's file.
  ScratchDir dir;
  const auto carrier = (dir / "c.jpg").string();
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(carrier, c.file);
    std::vector<std::string> args = {"read", carrier};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = RunCli(args, c.run);
    // Standard error is streamed on a mismatch so that the refusal shows in the failure report.
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.out);
    // A failure is one line on standard error; one that concerns the file names it.
    if (c.status != 0) {
      // Usage errors are about the command line, so only the other failures must begin with the
      // program name and the carrier's path.
      if (c.status != kUsage) {
        EXPECT_EQ(run.err.rfind("veyla-cli: " + carrier + ": ", 0), 0u) << run.err;
      }
      // The only line break must be the last character, which makes the failure a single line.
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
    // Read must never modify the carrier, whether it succeeds or fails.
    EXPECT_EQ(ReadFileBytes(carrier), c.file);
  }
}

// A password source that fails, or gives nothing, is an error on every command that takes a
// password, whatever the block needs: here one hidden without a password.
TEST(Cli, APasswordSourceThatFailsIsAnErrorWhateverTheBlock) {
  ScratchDir dir;
  const auto carrier = dir / "c.jpg";
  // A block that needs no password, so each failure below comes from the password source alone.
  const ByteString open = Concat({kPictureStandIn, HiddenBlock(Bytes("open"), "kvb", 0)});
  WriteFileBytes(dir / "empty.txt", {});
  struct Source {
    const char* what;
    std::vector<std::string> args;  // "@name" as for Resolve
    CliOptions run;
    int status;
    std::string says;
  };
  // "@" alone resolves to the scratch folder itself. An empty says string is found in any text, so
  // for the folder case only the status and the one-line form are checked.
  const Source sources[] = {
      {"missing password file", {"--password-file", "@nothere"}, {}, kFile, "nothere: "},
      {"password file is a folder", {"--password-file", "@"}, {}, kFile, ""},
      {"empty password file", {"--password-file", "@empty.txt"}, {}, kUsage, "empty.txt is empty"},
      {"empty --password",
       {"--password", ""},
       {},
       kUsage,
       "veyla-cli: the password given with --password is empty"},
      {"VEYLA_PASSWORD set but empty",
       {},
       Env("VEYLA_PASSWORD", ""),
       kUsage,
       "veyla-cli: the password in VEYLA_PASSWORD is empty"},
  };
  // Read, list and hide each meet every source, which gives fifteen runs.
  for (const char* command : {"read", "list", "hide"}) {
    for (const Source& source : sources) {
      SCOPED_TRACE(std::string(command) + ", " + source.what);
      WriteFileBytes(carrier, open);
      std::vector<std::string> args = {command, carrier.string()};
      // Hide also gets a message, so the message is not what fails.
      if (std::string_view(command) == "hide") args.insert(args.end(), {"--message", "m"});
      for (const auto& a : Resolve(dir, source.args)) args.push_back(a);
      const CliRun run = RunCli(args, source.run);
      EXPECT_EQ(run.status, source.status) << run.err;
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
      EXPECT_NE(run.err.find(source.says), std::string::npos) << run.err;
      // No command may change the carrier when its password source fails, hide included.
      EXPECT_EQ(ReadFileBytes(carrier), open);
    }
  }
}

TEST(Cli, FailedHidesLeaveTheCarrierUnchanged) {
  ScratchDir dir;
  const auto carrier = dir / "c.jpg";
  // The carrier already ends in a block, so a failed hide must leave that earlier block as the
  // last one.
  const ByteString before = Concat({kPictureStandIn, HiddenBlock(Bytes("earlier"), "kvb", 0)});
  WriteFileBytes(dir / "empty.bin", {});
  WriteFileBytes(dir / "line-break.txt", Bytes("\n"));
  // "ok " is three bytes, so the overlong form \xC0\x80 starts at byte 3, as the expected refusal
  // says.
  WriteFileBytes(dir / "overlong.txt", Bytes("ok \xC0\x80"));
  // Each of the two CJK characters takes three bytes in UTF-8, so the private-use character starts
  // at byte 6.
  WriteFileBytes(dir / "private-use.txt", Bytes("口令\uE78D"));
  // One byte more than a block can carry, and text too long however it is stored; sparse,
  // and refused by their size: reading them would need more memory than the run is given.
  const auto tooLong = dir / "too-long.bin";
  WriteFileBytes(tooLong, {});
  // Extending an empty file with resize_file adds zero bytes without writing them, so the file is
  // kLongestMessage + 1 bytes long.
  std::filesystem::resize_file(tooLong, cipher::kLongestMessage + 1);
  const auto tooLongText = dir / "too-long.txt";
  WriteFileBytes(tooLongText, {});
  // With L = kLongestMessage, the size is L/2*3 + 4. A three-byte UTF-8 character takes at least
  // two bytes in GB18030, so even at that best ratio the text needs more than L bytes, whether L
  // is even or odd.
  std::filesystem::resize_file(tooLongText, cipher::kLongestMessage / 2 * 3 + 4);
  // Under the address sanitizer, and on Windows, where the runner sets no memory limit, the
  // refusal's words still tell it apart from running out of memory.
#ifdef _WIN32
  const long smallMemory = -1;
#else
  // 256L << 20 is a 256 MiB address-space limit. -1 leaves the run unlimited.
  const long smallMemory = kAddressSanitizer ? -1 : 256L << 20;
#endif
  // Each entry is run against a fresh copy of before; the entries without a fifth value check only
  // the status.
  const HideFailure failures[] = {
      {"empty --message", {"--message", ""}, {}, kUsage},
      {"empty standard input", {}, {}, kUsage},
      {"empty data file", {"--data-file", "@empty.bin"}, {}, kUsage},
      {"two message options", {"--message", "a", "--data-file", "@empty.bin"}, {}, kUsage},
      {"two password options", {"--message", "a", "--password", "p", "--ask-password"}, {}, kUsage},
      {"unknown option", {"--message", "a", "--colour"}, {}, kUsage},
      {"--raw is for read", {"--message", "a", "--raw"}, {}, kUsage},
      {"no terminal to ask on", {"--message", "a", "--ask-password"}, {}, kUsage},
      {"missing message file", {"--message-file", "@missing.txt"}, {}, kFile},
      {"password file is a folder", {"--message", "a", "--password-file", "@"}, {}, kFile},
      // A password source that gives nothing is never taken for no password.
      {"empty --password",
       {"--message", "a", "--password", ""},
       {},
       kUsage,
       "veyla-cli: the password given with --password is empty"},
      {"empty password file", {"--message", "a", "--password-file", "@empty.bin"}, {}, kUsage},
      {"password file holding a line break only",
       {"--message", "a", "--password-file", "@line-break.txt"},
       {},
       kUsage},
      {"VEYLA_PASSWORD set but empty",
       {"--message", "a"},
       Env("VEYLA_PASSWORD", ""),
       kUsage,
       "veyla-cli: the password in VEYLA_PASSWORD is empty"},
      {"message and password both on standard input",
       {"--password-file", "-"},
       WithInput("secret"),
       kUsage,
       "standard input"},
      {"data and password both on standard input",
       {"--data-file", "-", "--password-file", "-"},
       WithInput("secret"),
       kUsage},
  // Text is stored exactly as given, or not at all.
#ifndef _WIN32
      // Windows hands arguments and the environment over as UTF-16: they are always text.
      {"--message not UTF-8",
       {"--message",
        "a\xFF"
        "b"},
       {},
       kUsage,
       "veyla-cli: the message given with --message, UTF-8 text at byte 1: not valid UTF-8"},
#endif
      {"message file with an overlong form",
       {"--message-file", "@overlong.txt"},
       {},
       kUsage,
       "overlong.txt, UTF-8 text at byte 3: not valid UTF-8"},
      {"standard input with a private-use character",
       {},
       WithInput("\uE796"),
       kUsage,
       "veyla-cli: the message on standard input, UTF-8 text at byte 0: a character that GB18030"},
#ifndef _WIN32
      {"--password not UTF-8", {"--message", "a", "--password", "\xE4\xB8"}, {}, kUsage},
#endif
      {"password file with a private-use character",
       {"--message", "a", "--password-file", "@private-use.txt"},
       {},
       kUsage,
       "private-use.txt, UTF-8 text at byte 6: a character that GB18030"},
#ifndef _WIN32
      {"VEYLA_PASSWORD not UTF-8",
       {"--message", "a"},
       Env("VEYLA_PASSWORD", "\xFF"),
       kUsage,
       "veyla-cli: the password in VEYLA_PASSWORD, UTF-8 text at byte 0: not valid UTF-8"},
#endif
      // A message longer than a block can carry is refused before it is read.
      {"data one byte too long",
       {"--data-file", "@too-long.bin"},
       WithAddressSpaceLimit(smallMemory),
       kUsage,
       "too-long.bin: the message is longer than a hidden block can hold"},
      {"text too long however it is stored",
       {"--message-file", "@too-long.txt"},
       WithAddressSpaceLimit(smallMemory),
       kUsage,
       "too-long.txt: the message is longer than a hidden block can hold"},
  };
  // The carrier is rewritten before every case, so one case's failure cannot hide another's.
  for (const HideFailure& f : failures) {
    SCOPED_TRACE(f.what);
    WriteFileBytes(carrier, before);
    ExpectHideFails(dir, carrier, f);
    // Checked again here so that every entry, whatever it expects of the output, proves the
    // carrier untouched.
    EXPECT_EQ(ReadFileBytes(carrier), before);
  }
}

// A carrier opened while descriptor 2 is closed would get its number and receive the error
// message.
TEST(Cli, ClosedStandardErrorNeverReceivesTheCarrier) {
  ScratchDir dir;
  const auto carrier = (dir / "c.jpg").string();
  WriteFileBytes(carrier, kPictureStandIn);
  // An empty --message is a usage error, so the program has an error message to write while
  // descriptor 2 is closed.
  const CliRun run = RunCli({"hide", carrier, "--message", ""}, WithStandardErrorClosed());
  EXPECT_EQ(run.status, kUsage);
  // The carrier still equals kPictureStandIn byte for byte, so the error text was not written into
  // it.
  EXPECT_EQ(ReadFileBytes(carrier), kPictureStandIn);
}

TEST(Cli, UsageHelpAndVersion) {
  const CliRun help = RunCli({"hide", "--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 returns 0 only when the output begins with "Usage:".
  EXPECT_EQ(help.out.rfind("Usage:", 0), 0u);
  EXPECT_NE(help.out.find("--password-file"), std::string::npos);
  // The escape as JSON writes it, one backslash.
  EXPECT_NE(RunCli({"help", "check"}).out.find(" \\udcXX\n"), std::string::npos);
  // --help after a file operand still gives help and status 0.
  EXPECT_EQ(RunCli({"read", "x", "--help"}).status, 0);
  for (const char* asked : {"--version", "-V"}) {
    const CliRun version = RunCli({asked});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "veyla-cli 1.0.0\n");
  }
  // Missing and extra operands, an unknown command, an option lacking its value, and options the
  // command refuses. Each must give kUsage, nothing on standard output, and a prefixed message on
  // standard error.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{},
                                              {"check"},
                                              {"read", "a", "b"},
                                              {"hide"},
                                              {"wipe", "a"},
                                              {"read", "a", "--password"},
                                              {"check", "a", "--password", "p"},
                                              {"check", "a", "--follow"},
                                              {"check", "-r", "a", "--null", "--json"},
                                              {"read", "a", "-r"}}) {
    const CliRun run = RunCli(bad);
    EXPECT_EQ(run.status, kUsage);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("veyla-cli: ", 0), 0u);
  }
}

// help, help COMMAND and COMMAND --help: the overview lists the commands on one screen, each
// command has its own page with its options and exit statuses, and no line is wider than 80
// columns.
TEST(Cli, HelpForEachCommand) {
  // help, --help, -h and even an unknown command followed by --help all print the same overview.
  const CliRun overview = RunCli({"help"});
  EXPECT_EQ(overview.status, 0);
  EXPECT_EQ(RunCli({"--help"}).out, overview.out);
  EXPECT_EQ(RunCli({"-h"}).out, overview.out);
  EXPECT_EQ(RunCli({"wipe", "--help"}).out, overview.out);
  // At most 24 line breaks, so the overview fits one screen.
  EXPECT_LE(std::count(overview.out.begin(), overview.out.end(), '\n'), 24) << overview.out;
  struct Page {
    std::string command;
    std::vector<std::string> options;
    std::vector<std::string> notHere;  // other commands' options
  };
  const Page pages[] = {
      {"check", {"-r, --recursive", "--follow", "--all-files", "--null", "--json"}, {"--password"}},
      {"hide",
       {"--message", "--message-file", "--data-file", "--password", "--password-file",
        "--ask-password", "--force", "VEYLA_PASSWORD"},
       {"--raw", "--json"}},
      {"read", {"--password", "--password-file", "--ask-password", "--raw"}, {"--message"}},
      {"list", {"--password", "--password-file", "--ask-password"}, {"--raw", "--message"}},
      {"repair", {}, {"--password", "--all"}},
      {"strip", {"--all"}, {"--password"}},
      {"help", {}, {"--password"}},
  };
  std::vector<std::string> texts = {overview.out};
  for (const Page& p : pages) {
    SCOPED_TRACE(p.command);
    const CliRun page = RunCli({"help", p.command});
    EXPECT_EQ(page.status, 0);
    EXPECT_EQ(page.out.rfind("Usage: veyla-cli " + p.command, 0), 0u) << page.out;
    EXPECT_EQ(RunCli({p.command, "--help"}).out, page.out);
    // The overview lists each command on a line that starts with two spaces and the name followed
    // by a space.
    EXPECT_NE(overview.out.find("\n  " + p.command + " "), std::string::npos);
    // Every page except help's own must have an "Exit status:" section.
    EXPECT_EQ(page.out.find("Exit status:") == std::string::npos, p.command == "help");
    for (const std::string& option : p.options) {
      EXPECT_NE(page.out.find(option), std::string::npos) << option;
    }
    for (const std::string& option : p.notHere) {
      // The trailing space keeps "--password" from matching inside "--password-file" and "--all"
      // from matching inside "--all-files".
      EXPECT_EQ(page.out.find(option + ' '), std::string::npos) << option;
    }
    texts.push_back(page.out);
  }
  // An empty result from WidestLine is taken to mean no line is wider than 80 columns.
  for (const std::string& text : texts) EXPECT_EQ(WidestLine(text), "");
}

// A command line the tool does not take: the complaint (with the name meant when one is
// close, among what that command takes), then the command's usage and where its help is.
TEST(Cli, UsageErrorsSuggestAndPointToTheHelp) {
  // The tail printed when the error comes before a command is known, or the command is unknown.
  const std::string overall = "usage: veyla-cli COMMAND [OPTION]... FILE...\nsee 'veyla-cli help'\n";
  // Builds a command's own tail: its usage line, then the help page to see.
  const auto of = [](const std::string& command, const std::string& usage) {
    return "usage: veyla-cli " + usage + "\nsee 'veyla-cli help " + command + "'\n";
  };
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // A suggestion appears only when a known name is close: "chek" gets one, "wipe" none. For
  // "--pasword=p" the complaint names the option without its value.
  const Case cases[] = {
      {{}, "veyla-cli: no command given\n" + overall},
      {{"chek", "a.jpg"}, "veyla-cli: unknown command 'chek'; did you mean 'check'?\n" + overall},
      {{"wipe", "a.jpg"}, "veyla-cli: unknown command 'wipe'\n" + overall},
      {{"--ver"}, "veyla-cli: unknown option '--ver'; did you mean '--version'?\n" + overall},
      {{"check", "--jsn", "a.jpg"},
       "veyla-cli: unknown option '--jsn'; did you mean '--json'?\n" +
           of("check", "check [OPTION]... FILE...")},
      {{"hide", "a.jpg", "--pasword=p"},
       "veyla-cli: unknown option '--pasword'; did you mean '--password'?\n" +
           of("hide", "hide FILE [OPTION]...")},
      {{"strip", "a.jpg", "--al"},
       "veyla-cli: unknown option '--al'; did you mean '--all'?\n" + of("strip", "strip FILE [--all]")},
      // --force is hide's: read is not told of it.
      {{"read", "a.jpg", "--forse"},
       "veyla-cli: unknown option '--forse'\n" + of("read", "read FILE [OPTION]...")},
      {{"read", "a.jpg", "b.jpg"},
       "veyla-cli: 'read' takes one FILE\n" + of("read", "read FILE [OPTION]...")},
      {{"repair", "a.jpg", "--all"},
       "veyla-cli: 'repair' does not take --all\n" + of("repair", "repair FILE")},
      {{"help", "hid"},
       "veyla-cli: unknown command 'hid'; did you mean 'hide'?\n" + of("help", "help [COMMAND]")},
      {{"completion", "tcsh"}, "veyla-cli: unknown shell 'tcsh'\n" + of("completion", "completion SHELL")},
  };
  for (const Case& c : cases) {
    // PrintToString makes the argument list readable in the failure trace.
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.status, kUsage);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
}

// The first of --help and --version wins over whatever else the line holds; the value of an
// option and what follows "--" are not options.
TEST(Cli, HelpAndVersionWinOverEverythingElse) {
  ScratchDir dir;
  const auto carrier = (dir / "c.jpg").string();
  WriteFileBytes(carrier, kPictureStandIn);
  struct Line {
    std::vector<std::string> args;
    int status;
    std::string outStart;
  };
  const Line lines[] = {
      {{"check", carrier, "--unknown", "--help"}, 0, "Usage:"},
      {{"wipe", "--version"}, 0, "veyla-cli 1.0.0\n"},
      {{"read", "a", "b", "--password", "-h"}, 1, ""},  // "-h" is the password
      {{"read", "a", "b", "--raw=x", "-h"}, 0, "Usage:"},
      {{"--version", "--help"}, 0, "veyla-cli "},
      {{"hide", carrier, "--", "--help"}, 1, ""},  // two FILEs
      {{"check", "--", "--version"}, 2, ""},       // a FILE named --version
  };
  for (const Line& l : lines) {
    SCOPED_TRACE(::testing::PrintToString(l.args));
    const CliRun run = RunCli(l.args);
    EXPECT_EQ(run.status, l.status) << run.err;
    EXPECT_EQ(run.out.rfind(l.outStart, 0), 0u) << run.out;
    // A run that succeeds must write nothing to standard error.
    if (l.status == 0) {
      EXPECT_EQ(run.err, "");
    }
  }
  // None of the lines above changed the carrier, even those naming it for hide or check.
  EXPECT_EQ(ReadFileBytes(carrier), kPictureStandIn);
  // The value of --message is the message, even when it reads like an option.
  ASSERT_EQ(RunCli({"hide", carrier, "--message", "--help"}).status, 0);
  // The stored message is "--help", printed as text.
  EXPECT_EQ(RunCli({"read", carrier}).out, "--help\n");
}

}  // namespace
}  // namespace veyla::testing
