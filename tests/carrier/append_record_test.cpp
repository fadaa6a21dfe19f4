// The record an append leaves while it works, and how a torn tail is told from anything else.

#include "carrier/append_record.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "carrier/carrier_file.h"
#include "carrier/hidden_block.h"
#include "platform/file.h"
#ifndef _WIN32
#include "support/child_process.h"
#endif
#include "support/hidden_blocks.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::carrier {
namespace {

using platform::File;
using veyla::testing::Bytes;
using veyla::testing::Concat;
using veyla::testing::ReadFileBytes;
using veyla::testing::ScratchDir;
using veyla::testing::WriteFileBytes;

ByteString Prefix(const ByteString& bytes, std::size_t n) {
  return ByteString(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

TEST(AppendRecord, EncodesAsTextAndRefusesAnythingElse) {
  const AppendRecord record{1234, 1270, Bytes("\xFF\xD9 tail 1973"), {0, 1, 0xAB}};
  const ByteString encoded = EncodeAppendRecord(record);
  EXPECT_EQ(std::string(encoded.begin(), encoded.end()),
            "from=1234 to=1270 before=ffd9207461696c2031393733 head=0001ab");
  const auto decoded = DecodeAppendRecord(encoded);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->from, record.from);
  EXPECT_EQ(decoded->to, record.to);
  EXPECT_EQ(decoded->before, record.before);
  EXPECT_EQ(decoded->head, record.head);
  EXPECT_TRUE(DecodeAppendRecord(Bytes("from=0 to=12 before= head=")).has_value());

  for (const char* bad :
       {"", "from=1 to=2 before=", "to=2 from=1 before= head=", "from=1 to=2 before=0 head=",
        "from=1 to=2 before=zz head=", "from=-1 to=2 before= head=", "from=1x to=2 before= head=",
        "from=1 to=2 before= head= more", "from=1 to=2 before=00112233445566778899aabbcc head=",
        "from=99999999999999999999999 to=2 before= head="}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(DecodeAppendRecord(Bytes(bad)).has_value());
  }
}

// Where a record cannot be kept or read, the report still gives the file's size: a walk over
// the blocks starts there.
TEST(InspectTail, GivesTheFileSizeWhateverBecomesOfTheRecord) {
  ScratchDir dir;
  const auto path = dir / "carrier.jpg";
  const ByteString content = Concat({Bytes("JPEG picture"), EncodeBlock(ByteString(8, 0x11), 1)});
  WriteFileBytes(path, content);
  auto file = File::OpenForReading(path).value();
  const TailReport report = InspectTail(file).value();
  EXPECT_EQ(report.size, content.size());
  EXPECT_TRUE(report.state == TailState::Intact || report.state == TailState::Unrecorded);
}

// A carrier with an earlier block, and the block an interrupted append was writing behind it.
class TailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(path_, earlier_);
    auto file = File::OpenForAppending(path_).value();
    auto probe = file.ReadNote("veyla.probe");
    if (!probe && probe.error().sysErrno == ENOTSUP) {
      GTEST_SKIP() << "the file system of the scratch folder keeps no notes";
    }
    record_ = RecordFor(file, earlier_.size(), block_, block_.size());
  }

  // Writes the file and leaves `record` with it (none when empty) in place of any other.
  void Prepare(const ByteString& content, const ByteString& record) const {
    WriteFileBytes(path_, content);
    auto file = File::OpenForAppending(path_).value();
    ASSERT_TRUE(file.RemoveNote(kAppendRecordName).ok());
    if (!record.empty()) {
      ASSERT_TRUE(file.CreateNote(kAppendRecordName, record).ok());
    }
  }

  TailReport Inspect() const {
    auto file = File::OpenForReading(path_).value();
    return InspectTail(file).value();
  }

  bool HasRecord() const {
    return File::OpenForReading(path_).value().ReadNote(kAppendRecordName).value().has_value();
  }

  ScratchDir dir_;
  std::filesystem::path path_ = dir_ / "carrier.jpg";
  ByteString earlier_ = Concat({Bytes("JPEG picture"), EncodeBlock(ByteString(8, 0x11), 1)});
  ByteString block_ = EncodeBlock(ByteString(48, 0x5C), 0);
  AppendRecord record_;
};

TEST_F(TailTest, RecordForKeepsTheBytesAroundTheStartOfTheBlock) {
  EXPECT_EQ(record_.from, earlier_.size());
  EXPECT_EQ(record_.to, earlier_.size() + block_.size());
  EXPECT_EQ(record_.before, ByteString(earlier_.end() - 12, earlier_.end()));
  EXPECT_EQ(record_.head, Prefix(block_, 12));
}

TEST_F(TailTest, OnlyATailThatAgreesWithTheRecordIsTorn) {
  const ByteString record = EncodeAppendRecord(record_);
  AppendRecord unread = record_;  // left by a hide that could not read the file
  unread.before.clear();
  ByteString rewritten = earlier_;
  rewritten[rewritten.size() - 3] ^= 0xFF;
  ByteString otherHead = Prefix(block_, 20);
  otherHead[2] ^= 0xFF;
  ByteString wrongTrailer = Concat({earlier_, block_});
  wrongTrailer[wrongTrailer.size() - 8] ^= 0x01;  // the low byte of the trailer's length

  struct Case {
    const char* what;
    ByteString content;
    ByteString record;
    TailState state;
  };
  const Case cases[] = {
      {"no record", Concat({earlier_, Prefix(block_, 20)}), {}, TailState::Intact},
      {"nothing written yet", earlier_, record, TailState::Finished},
      {"one byte of the block", Concat({earlier_, Prefix(block_, 1)}), record, TailState::Torn},
      {"part of the ciphertext", Concat({earlier_, Prefix(block_, 20)}), record, TailState::Torn},
      {"all but the last byte", Concat({earlier_, Prefix(block_, block_.size() - 1)}), record,
       TailState::Torn},
      {"the whole block", Concat({earlier_, block_}), record, TailState::Finished},
      {"more behind the block", Concat({earlier_, block_, Bytes("x")}), record,
       TailState::Unproven},
      {"bytes in front rewritten", Concat({rewritten, Prefix(block_, 20)}), record,
       TailState::Unproven},
      {"other bytes where the block began", Concat({earlier_, otherHead}), record,
       TailState::Unproven},
      {"shorter than before the append", Prefix(earlier_, 10), record, TailState::Unproven},
      {"whole length, other trailer", wrongTrailer, record, TailState::Unproven},
      {"record without the bytes in front", Concat({earlier_, Prefix(block_, 20)}),
       EncodeAppendRecord(unread), TailState::Unproven},
      {"not a record", Concat({earlier_, Prefix(block_, 20)}), Bytes("from=1"),
       TailState::Unproven},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare(c.content, c.record);
    const TailReport tail = Inspect();
    EXPECT_EQ(tail.state, c.state);
    EXPECT_EQ(tail.size, c.content.size());
    if (c.state == TailState::Torn) {
      EXPECT_EQ(tail.from, earlier_.size());
    }
  }
}

// A repair changes the file only when its tail is proven torn, and removes only records that
// describe nothing any more.
TEST_F(TailTest, RepairCutsAProvenTornTailAndNothingElse) {
  const ByteString record = EncodeAppendRecord(record_);
  const ByteString torn = Concat({earlier_, Prefix(block_, 30)});
  const ByteString beyond = Concat({earlier_, block_, Bytes("x")});
  struct Case {
    const char* what;
    ByteString content;
    TailState state;
    ByteString after;
    bool recordKept;
  };
  const Case cases[] = {
      {"torn", torn, TailState::Torn, earlier_, false},
      {"finished", Concat({earlier_, block_}), TailState::Finished, Concat({earlier_, block_}),
       false},
      {"unproven", beyond, TailState::Unproven, beyond, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare(c.content, record);
    auto file = File::OpenForAppending(path_).value();
    const auto repaired = RepairTail(file, {});
    ASSERT_TRUE(repaired.ok()) << repaired.error().Describe();
    EXPECT_EQ(repaired.value().state, c.state);
    EXPECT_EQ(ReadFileBytes(path_), c.after);
    EXPECT_EQ(HasRecord(), c.recordKept);
  }
}

TEST_F(TailTest, AnAppendCutsATornTailFirstAndLeavesNoRecord) {
  const ByteString ciphertext(16, 0x77);
  const ByteString newBlock = EncodeBlock(ciphertext, 1);
  struct Case {
    const char* what;
    ByteString content;
    ByteString record;
    ByteString after;
  };
  const Case cases[] = {
      {"no record", earlier_, {}, Concat({earlier_, newBlock})},
      {"torn tail", Concat({earlier_, Prefix(block_, 30)}), EncodeAppendRecord(record_),
       Concat({earlier_, newBlock})},
      {"a record that proves nothing", Concat({earlier_, Bytes("appended by another program")}),
       EncodeAppendRecord(record_),
       Concat({earlier_, Bytes("appended by another program"), newBlock})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare(c.content, c.record);
    ASSERT_TRUE(AppendBlock(path_, ciphertext, 1).ok());
    EXPECT_EQ(ReadFileBytes(path_), c.after);
    EXPECT_FALSE(HasRecord());
  }
}

#ifndef _WIN32
// A failed append is cut back and takes its record with it: nothing is left to repair. (A
// file-size limit stops the append: POSIX systems.)
TEST_F(TailTest, AFailedAppendLeavesNoRecord) {
  const int code = veyla::testing::RunInChild([&] {
    platform::IgnoreFileSizeSignal();
    const rlim_t limit = earlier_.size() + 10;
    const rlimit r{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &r) != 0) return 90;
    auto appended = AppendBlock(path_, ByteString(64, 1), 0);
    return !appended && appended.error().kind == ErrorKind::FileTooLarge ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadFileBytes(path_), earlier_);
  EXPECT_FALSE(HasRecord());
  EXPECT_EQ(Inspect().state, TailState::Intact);
}
#endif

}  // namespace
}  // namespace veyla::carrier
