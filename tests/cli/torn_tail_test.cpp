// A torn tail, as an interrupted hide leaves it: check, read and list name it, repair cuts it
// off only when its record proves it, and the next hide cuts it off first.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "carrier/append_record.h"
#include "platform/file.h"
#include "support/cli_runner.h"
#include "support/hidden_blocks.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::testing {
namespace {

constexpr int kFile = 2, kNoMessage = 3, kUnproven = 6;

ByteString Prefix(const ByteString& bytes, std::size_t n) {
  return ByteString(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

class TornTail : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(carrier_, earlier_);
    auto file = platform::File::OpenForAppending(carrier_).value();
    auto probe = file.ReadNote("veyla.probe");
    if (!probe && probe.error().sysErrno == ENOTSUP) {
      GTEST_SKIP() << "the file system of the scratch folder keeps no notes";
    }
    record_ = carrier::RecordFor(file, earlier_.size(), interrupted_, interrupted_.size());
  }

  // The carrier as an interrupted hide left it: the earlier bytes, `tail` and the record.
  void Tear(const ByteString& tail) const {
    WriteFileBytes(carrier_, Concat({earlier_, tail}));
    auto file = platform::File::OpenForAppending(carrier_).value();
    ASSERT_TRUE(file.RemoveNote(carrier::kAppendRecordName).ok());
    ASSERT_TRUE(
        file.CreateNote(carrier::kAppendRecordName, carrier::EncodeAppendRecord(record_)).ok());
  }

  ScratchDir dir_;
  std::filesystem::path carrier_ = dir_ / "picture.jpg";
  std::string path_ = carrier_.string();
  ByteString earlier_ = Concat({kPictureStandIn, HiddenBlock(Bytes("earlier"), "kvb", 0),
                                HiddenBlock(Bytes("line one\nline\ttwo \x1b[31m\\"), "pw", 1)});
  ByteString interrupted_ = HiddenBlock(ByteString(4000, 'x'), "kvb", 0);
  ByteString torn_ = Prefix(interrupted_, 1500);
  carrier::AppendRecord record_;
};

TEST_F(TornTail, ReadersNameItAndListShowsWhatIsInFrontOfIt) {
  Tear(torn_);
  const CliRun check = RunCli({"check", path_});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.out,
            path_ + ": torn tail of an interrupted hide (veyla-cli repair removes it)\n");
  EXPECT_EQ(RunCli({"check", "--json", path_}).out,
            "{\"version\":1,\"path\":\"" + path_ +
                "\",\"state\":\"torn\",\"password\":null,\"length\":null,\"motionPhoto\":false,"
                "\"strayEnd\":false}\n");

  const CliRun read = RunCli({"read", path_});
  EXPECT_EQ(read.status, kNoMessage);
  EXPECT_EQ(read.err, "veyla-cli: " + path_ +
                          ": no hidden message; the file ends in the torn tail of an interrupted "
                          "hide (veyla-cli repair removes it)\n");

  const std::string blocks = path_ + ": block at 41, 32 bytes of ciphertext, password set";
  const std::string first = path_ + ": block at 13, 16 bytes of ciphertext, no password";
  const std::string start = path_ + ": picture bytes from 0 to 13 (no block ends there)\n";
  const std::string torn = path_ +
                           ": torn tail of an interrupted hide at 85, 1500 bytes "
                           "(veyla-cli repair removes it)\n";
  struct Case {
    std::vector<std::string> options;
    std::string out;
  };
  const Case cases[] = {
      {{}, torn + blocks + "\n" + first + "\n" + start},
      // Control characters are shown as escapes, so the listing stays one line per block.
      {{"--password", "pw"},
       torn + blocks + ": line one\\nline\\ttwo \\x1b[31m\\\\\n" + first + ": earlier\n" + start},
      {{"--password", "wrong"},
       torn + blocks + " (the password does not open it)\n" + first + ": earlier\n" + start},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"list", path_};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliRun list = RunCli(args);
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, c.out);
  }
}

// Repair cuts only a tail its record proves; anything else is left as it is, record included.
TEST_F(TornTail, RepairCutsOnlyAProvenTornTail) {
  struct Case {
    const char* what;
    ByteString tail;
    int status;
    std::string out;
    ByteString after;
  };
  const ByteString other = Bytes("appended by another program");
  const Case cases[] = {
      {"torn", torn_, 0,
       path_ + ": cut off the torn tail of an interrupted hide (1500 bytes); the file ends as "
               "it did before that hide\n",
       earlier_},
      {"whole", interrupted_, 0,
       path_ + ": nothing to repair; removed the record an interrupted hide left, whose block "
               "is whole or was never begun\n",
       Concat({earlier_, interrupted_})},
      {"not ours", other, kUnproven, "", Concat({earlier_, other})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tear(c.tail);
    const CliRun repair = RunCli({"repair", path_});
    EXPECT_EQ(repair.status, c.status) << repair.err;
    EXPECT_EQ(repair.out, c.out);
    EXPECT_EQ(ReadFileBytes(carrier_), c.after);
    if (c.status == kUnproven) {
      EXPECT_EQ(repair.err.rfind("veyla-cli: " + path_ + ": cannot repair: ", 0), 0u);
      EXPECT_TRUE(repair.err.ends_with("; the file is unchanged\n")) << repair.err;
    }
  }
  // Without a record there is nothing to repair; a missing file is an error.
  WriteFileBytes(dir_ / "plain.jpg", kPictureStandIn);
  EXPECT_EQ(RunCli({"repair", (dir_ / "plain.jpg").string()}).status, 0);
  EXPECT_EQ(RunCli({"repair", (dir_ / "missing.jpg").string()}).status, kFile);
}

// Killed after the last write of a block whose first bytes were a stand-in, and before its
// record went: the block is whole, and repair says so and removes the record.
TEST_F(TornTail, AWholeBlockWhoseStandInWasReplacedIsFinished) {
  std::fill_n(record_.head.begin(), 8, std::uint8_t{0});
  Tear(interrupted_);
  const CliRun repair = RunCli({"repair", path_});
  EXPECT_EQ(repair.status, 0) << repair.err;
  EXPECT_EQ(repair.out, path_ +
                            ": nothing to repair; removed the record an interrupted hide left, "
                            "whose block is whole or was never begun\n");
  EXPECT_EQ(ReadFileBytes(carrier_), Concat({earlier_, interrupted_}));
  EXPECT_FALSE(platform::File::OpenForReading(carrier_)
                   .value()
                   .ReadNote(carrier::kAppendRecordName)
                   .value()
                   .has_value());
}

// Behind the torn tail another writer that keeps no record added a whole block, or another
// program added bytes: read and check see the file as it ends, and neither repair nor hide
// cuts anything.
TEST_F(TornTail, BytesAddedBehindItAreNeverCut) {
  struct Case {
    const char* what;
    ByteString added;
    std::string check;
    std::string why;
  };
  const Case cases[] = {
      {"a whole block", HiddenBlock(Bytes("added later"), "kvb", 0), "message, no password",
       "an interrupted hide began a block at byte 85, and behind its torn tail another program "
       "added the whole block the file now ends in; cutting the tail would cut that block"},
      {"1 MB of other bytes", ByteString(1 << 20, 'm'),
       "no message, but the file does not end as its picture does (a hide cut short where no "
       "record could be kept leaves such an end; so do other programs' data and a cut picture)",
       "an interrupted hide began a block at byte 85, but the 1050076 bytes from there are more "
       "or other than that hide wrote; cutting them could lose another program's bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ByteString left = Concat({earlier_, torn_, c.added});
    Tear(Concat({torn_, c.added}));
    EXPECT_EQ(RunCli({"check", path_}).out, path_ + ": " + c.check + "\n");
    const CliRun read = RunCli({"read", path_});
    if (c.added.size() < 100) {
      EXPECT_EQ(read.status, 0) << read.err;
      EXPECT_EQ(read.out, "added later\n");
    }
    const CliRun repair = RunCli({"repair", path_});
    EXPECT_EQ(repair.status, kUnproven);
    EXPECT_EQ(repair.err,
              "veyla-cli: " + path_ + ": cannot repair: " + c.why + "; the file is unchanged\n");
    const CliRun hide = RunCli({"hide", path_, "--message", "next"});
    EXPECT_EQ(hide.status, kUnproven);
    EXPECT_EQ(hide.err, "veyla-cli: " + path_ +
                            ": behind the torn tail of an interrupted hide the file holds bytes "
                            "that hide cannot have written, perhaps another program's; nothing "
                            "was hidden (veyla-cli repair says what it found); the file is "
                            "unchanged\n");
    EXPECT_EQ(ReadFileBytes(carrier_), left);
  }
}

// A torn tail is no block: strip leaves it (and the blocks in front of it) for repair.
TEST_F(TornTail, StripRefusesItAndPointsToRepair) {
  Tear(torn_);
  const CliRun strip = RunCli({"strip", path_, "--all"});
  EXPECT_EQ(strip.status, kNoMessage);
  EXPECT_EQ(strip.err, "veyla-cli: " + path_ +
                           ": no hidden message; the file ends in the torn tail of an interrupted "
                           "hide (veyla-cli repair removes it), not a whole block; it is "
                           "unchanged\n");
  EXPECT_EQ(ReadFileBytes(carrier_), Concat({earlier_, torn_}));
}

TEST_F(TornTail, TheNextHideCutsItOffFirstAndSaysSo) {
  Tear(torn_);
  const CliRun hide = RunCli({"hide", path_, "--message", "next"});
  EXPECT_EQ(hide.status, 0);
  EXPECT_EQ(hide.err, "veyla-cli: " + path_ +
                          ": cut off the torn tail of an interrupted hide (1500 bytes) first\n");
  EXPECT_EQ(ReadFileBytes(carrier_), Concat({earlier_, HiddenBlock(Bytes("next"), "kvb", 0)}));
  EXPECT_EQ(RunCli({"check", path_}).out, path_ + ": message, no password\n");
}

}  // namespace
}  // namespace veyla::testing
