// The record an append leaves while it works, and how a torn tail is told from anything else.

#include "carrier/append_record.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <algorithm>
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

constexpr std::size_t kKiB = 1024;

using platform::File;
using veyla::testing::Bytes;
using veyla::testing::Concat;
using veyla::testing::ReadFileBytes;
using veyla::testing::ScratchDir;
using veyla::testing::WriteFileBytes;

// Copies the first n bytes of bytes; callers keep n at most bytes.size(), as nothing here checks
// it.
ByteString Prefix(const ByteString& bytes, std::size_t n) {
  return ByteString(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

// The text form is key=value pairs in a fixed order, separated by single spaces, with offsets in
// decimal and byte fields in lowercase hex. Decoding must give back every field unchanged.
TEST(AppendRecord, EncodesAsTextAndRefusesAnythingElse) {
  const AppendRecord record{1234, Bytes("\xFF\xD9 tail 1973"), {0, 1, 0xAB}, {7, 8}, 1300,
                            1316, Bytes("marks 16 bytes!!")};
  const ByteString encoded = EncodeAppendRecord(record);
  EXPECT_EQ(std::string(encoded.begin(), encoded.end()),
            "from=1234 before=ffd9207461696c2031393733 head=0001ab first=0708 at=1300 upto=1316 "
            "marks=6d61726b732031362062797465732121");
  const auto decoded = DecodeAppendRecord(encoded);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->from, record.from);
  EXPECT_EQ(decoded->before, record.before);
  EXPECT_EQ(decoded->head, record.head);
  EXPECT_EQ(decoded->first, record.first);
  EXPECT_EQ(decoded->at, record.at);
  EXPECT_EQ(decoded->upto, record.upto);
  EXPECT_EQ(decoded->marks, record.marks);
  // Zero offsets and empty byte fields are all allowed.
  EXPECT_TRUE(
      DecodeAppendRecord(Bytes("from=0 before= head= first= at=0 upto=0 marks=")).has_value());
  // 64 marks of a piece of 4 MiB fit; one more does not.
  const std::string marks(std::size_t{64} * 16, 'a');
  // Each 8-byte mark takes 16 hex characters, so this is exactly 64 marks; the extra "aa" adds one
  // byte and is refused.
  EXPECT_TRUE(DecodeAppendRecord(Bytes("from=0 before= head= first= at=0 upto=0 marks=" + marks))
                  .has_value());
  EXPECT_FALSE(
      DecodeAppendRecord(Bytes("from=0 before= head= first= at=0 upto=0 marks=" + marks + "aa"))
          .has_value());

  // These are refused in turn: empty text, a missing marks field, an unknown key, keys out of
  // order, odd-length hex, non-hex digits, a negative number, junk after a number, text after the
  // last field, 13 bytes in before where RecordFor keeps 12, marks that are not whole 8-byte
  // groups, and a number too large to hold.
  for (const char* bad :
       {"", "from=1 before= head= first= at=1 upto=2",
        "from=1 to=2 before= head=", "before= from=1 head= first= at=1 upto=2 marks=",
        "from=1 before=0 head= first= at=1 upto=2 marks=",
        "from=1 before=zz head= first= at=1 upto=2 marks=",
        "from=-1 before= head= first= at=1 upto=2 marks=",
        "from=1 before= head= first= at=1x upto=2 marks=",
        "from=1 before= head= first= at=1 upto=2 marks= more",
        "from=1 before=00112233445566778899aabbcc head= first= at=1 upto=2 marks=",
        "from=1 before= head= first= at=1 upto=2 marks=0011",
        "from=99999999999999999999999 before= head= first= at=1 upto=2 marks="}) {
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
  // No record is written here, so either of the two states passes; the size is what is checked.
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
    // Reading a note is the probe: failing with ENOTSUP skips every test of this fixture, and any
    // other result lets it run.
    auto probe = file.ReadNote("veyla.probe");
    if (!probe && probe.error().sysErrno == ENOTSUP) {
      GTEST_SKIP() << "the file system of the scratch folder keeps no notes";
    }
    // This is the record an append of block_ would leave at the end of earlier_, with the whole
    // block as the one piece in flight.
    record_ = RecordFor(file, earlier_.size(), block_, block_.size());
  }

  // Writes the file and leaves `record` with it (none when empty) in place of any other.
  void Prepare(const ByteString& content, const ByteString& record) const {
    WriteFileBytes(path_, content);
    auto file = File::OpenForAppending(path_).value();
    // Removing comes first, so no record from SetUp or an earlier case survives into this one.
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
    // Both results are unwrapped with value(), so a failed read is not taken as no record.
    return File::OpenForReading(path_).value().ReadNote(kAppendRecordName).value().has_value();
  }

  ScratchDir dir_;
  std::filesystem::path path_ = dir_ / "carrier.jpg";
  // The earlier content already ends in a whole block, so the append under test lands behind one.
  ByteString earlier_ = Concat({Bytes("JPEG picture"), EncodeBlock(ByteString(8, 0x11), 1)});
  // This is the block whose append is cut short: 48 bytes of ciphertext before encoding.
  ByteString block_ = EncodeBlock(ByteString(48, 0x5C), 0);
  AppendRecord record_;
};

// head is the block's first 12 bytes and before is the file's last 12, the two sides of the offset
// where the block begins; first stays empty here.
TEST_F(TailTest, RecordForKeepsTheBytesAroundTheStartOfTheBlock) {
  EXPECT_EQ(record_.from, earlier_.size());
  EXPECT_EQ(record_.before, ByteString(earlier_.end() - 12, earlier_.end()));
  EXPECT_EQ(record_.head, Prefix(block_, 12));
  EXPECT_TRUE(record_.first.empty());
  // The whole block is the piece in flight: its last 8 bytes are its one mark.
  EXPECT_EQ(record_.at, earlier_.size());
  EXPECT_EQ(record_.upto, earlier_.size() + block_.size());
  EXPECT_EQ(record_.marks, ByteString(block_.end() - 8, block_.end()));
}

TEST_F(TailTest, OnlyATailThatAgreesWithTheRecordIsTorn) {
  const ByteString record = EncodeAppendRecord(record_);
  AppendRecord unread = record_;  // left by a hide that could not read the file
  // Without the bytes in front, nothing ties the record to this file, and the case using it
  // expects Unproven.
  unread.before.clear();
  ByteString rewritten = earlier_;
  // Flips the byte 3 from the end, inside the 12 bytes the record keeps in before.
  rewritten[rewritten.size() - 3] ^= 0xFF;
  ByteString otherHead = Prefix(block_, 20);
  // Flips byte 2 of the tail, inside the 12-byte head the record keeps.
  otherHead[2] ^= 0xFF;
  // The file has the full finished length, yet the trailer differs from the block's, which gives
  // Mixed rather than Finished.
  ByteString wrongTrailer = Concat({earlier_, block_});
  wrongTrailer[wrongTrailer.size() - 8] ^= 0x01;  // the low byte of the trailer's length
  // A block of unknown length begins with a stand-in until its real first bytes go in, last.
  ByteString standInBlock = block_;
  std::fill_n(standInBlock.begin(), 8, std::uint8_t{0});
  File before = File::OpenForReading(path_).value();
  // This record knows only the zeroed head; the copy whose first is set to the block's real 8
  // bytes records that they went in.
  AppendRecord standIn = RecordFor(before, earlier_.size(), standInBlock, standInBlock.size());
  const ByteString standInRecord = EncodeAppendRecord(standIn);
  standIn.first = Prefix(block_, 8);
  const ByteString replacedRecord = EncodeAppendRecord(standIn);

  struct Case {
    const char* what;
    ByteString content;
    ByteString record;
    TailState state;
  };
  // With no record the file is Intact. A file ending where the append began, or holding all of it,
  // is Finished. A proper prefix of the append, from one byte to all but the last, is Torn. The
  // append's bytes followed by other bytes are Mixed, and a tail the record cannot vouch for is
  // Unproven. For a block written with a zeroed head, a torn tail holding the real first bytes is
  // Torn only if the record carries them in first.
  const Case cases[] = {
      {"no record", Concat({earlier_, Prefix(block_, 20)}), {}, TailState::Intact},
      {"nothing written yet", earlier_, record, TailState::Finished},
      {"one byte of the block", Concat({earlier_, Prefix(block_, 1)}), record, TailState::Torn},
      {"part of the ciphertext", Concat({earlier_, Prefix(block_, 20)}), record, TailState::Torn},
      {"all but the last byte", Concat({earlier_, Prefix(block_, block_.size() - 1)}), record,
       TailState::Torn},
      {"the whole block", Concat({earlier_, block_}), record, TailState::Finished},
      {"more behind the block", Concat({earlier_, block_, Bytes("x")}), record, TailState::Mixed},
      {"other bytes behind a torn tail, past the block's end",
       Concat({earlier_, Prefix(block_, 20), ByteString(50, 'z')}), record, TailState::Mixed},
      {"another's whole block behind a torn tail",
       Concat({earlier_, Prefix(block_, 20), EncodeBlock(ByteString(8, 0x42), 0)}), record,
       TailState::Mixed},
      {"the whole block, its stand-in replaced", Concat({earlier_, block_}), standInRecord,
       TailState::Finished},
      {"torn, the stand-in not yet replaced", Concat({earlier_, Prefix(standInBlock, 20)}),
       replacedRecord, TailState::Torn},
      {"torn, the stand-in replaced", Concat({earlier_, Prefix(block_, 20)}), replacedRecord,
       TailState::Torn},
      {"torn, not the recorded stand-in", Concat({earlier_, Prefix(block_, 20)}), standInRecord,
       TailState::Unproven},
      {"bytes in front rewritten", Concat({rewritten, Prefix(block_, 20)}), record,
       TailState::Unproven},
      {"other bytes where the block began", Concat({earlier_, otherHead}), record,
       TailState::Unproven},
      {"shorter than before the append", Prefix(earlier_, 10), record, TailState::Unproven},
      {"whole length, other trailer", wrongTrailer, record, TailState::Mixed},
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
    // from is checked only for Torn and Mixed, where it must be the offset at which the append
    // began.
    if (c.state == TailState::Torn || c.state == TailState::Mixed) {
      EXPECT_EQ(tail.from, earlier_.size());
    }
  }
}

// Within the piece in flight, every whole run the file holds must end as the append wrote it:
// bytes another program appended behind a torn tail give themselves away.
TEST_F(TailTest, OnlyTheAppendsOwnBytesMakeATornTail) {
  ByteString piece(200 * kKiB);
  // A linear congruential sequence with a fixed seed fills the piece with varied bytes, the same
  // on every run, unlike the uniform 0x3C filler.
  std::uint32_t seed = 1;
  for (std::uint8_t& b : piece) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(seed >> 16);
  }
  File before = File::OpenForReading(path_).value();
  // The record describes a 200 KiB piece of raw bytes rather than an encoded block, and even all
  // of it reads as Torn.
  const ByteString record =
      EncodeAppendRecord(RecordFor(before, earlier_.size(), piece, piece.size()));
  const ByteString other(80 * kKiB, 0x3C);
  ByteString lastChanged = piece;
  // Same length as the piece with the last byte flipped: the final mark no longer matches, giving
  // Mixed.
  lastChanged.back() ^= 0x01;
  struct Case {
    const char* what;
    ByteString tail;
    TailState state;
    bool endsInBlock;
  };
  // 70 KiB of the piece followed by 80 KiB of 0x3C runs past later mark positions, so the file
  // holds whole runs that end in other bytes, which is Mixed. endsInBlock is expected true only
  // where an encoded block closes the file.
  const Case cases[] = {
      {"part of the piece", Prefix(piece, 150 * kKiB), TailState::Torn, false},
      {"the whole piece", piece, TailState::Torn, false},
      {"other bytes behind part of it", Concat({Prefix(piece, 70 * kKiB), other}), TailState::Mixed,
       false},
      {"a whole block behind part of it",
       Concat({Prefix(piece, 70 * kKiB), EncodeBlock(ByteString(16, 0x42), 0)}), TailState::Mixed,
       true},
      {"one byte more than the piece", Concat({piece, Bytes("x")}), TailState::Mixed, false},
      {"the piece, its last byte other", lastChanged, TailState::Mixed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare(Concat({earlier_, c.tail}), record);
    const TailReport tail = Inspect();
    EXPECT_EQ(tail.state, c.state);
    EXPECT_EQ(tail.endsInBlock, c.endsInBlock);
  }
}

// A repair changes the file only when its tail is proven torn, and removes only records that
// describe nothing any more.
TEST_F(TailTest, RepairCutsAProvenTornTailAndNothingElse) {
  // A torn tail is cut back to earlier_ and its record removed. A finished append is left as it is
  // and its record removed. Mixed and Unproven files stay untouched and keep their record.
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
      {"more than the append wrote", beyond, TailState::Mixed, beyond, true},
      {"not the append's", Concat({earlier_, Bytes("other")}), TailState::Unproven,
       Concat({earlier_, Bytes("other")}), true},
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

// AppendBlock repairs first: with no record it just appends, a torn tail is cut before the new
// block goes on, and an unproven tail stays in front of it. In every case no record remains
// afterwards.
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

// A torn tail with another's bytes behind it is neither cut nor appended to: the append
// refuses, and the record stays to say what the file holds.
TEST_F(TailTest, AnAppendRefusesATornTailWithOtherBytesBehindIt) {
  const ByteString mixed =
      Concat({earlier_, Prefix(block_, 30), EncodeBlock(ByteString(8, 0x42), 0)});
  // The torn 30 bytes with another's whole block behind them make a Mixed tail.
  Prepare(mixed, EncodeAppendRecord(record_));
  const auto appended = AppendBlock(path_, ByteString(16, 0x77), 1);
  // The refusal reports MixedTail, leaves the file byte for byte as it was, and keeps the record.
  ASSERT_FALSE(appended.ok());
  EXPECT_EQ(appended.error().kind, ErrorKind::MixedTail);
  EXPECT_EQ(ReadFileBytes(path_), mixed);
  EXPECT_TRUE(HasRecord());
}

#ifndef _WIN32
// A failed append is cut back and takes its record with it: nothing is left to repair. (A
// file-size limit stops the append: POSIX systems.)
TEST_F(TailTest, AFailedAppendLeavesNoRecord) {
  // The size limit and the ignored signal are set in a child process, so they never touch the test
  // runner itself.
  const int code = veyla::testing::RunInChild([&] {
    // With the file-size signal ignored, writing past the limit fails with an error instead of
    // ending the child.
    platform::IgnoreFileSizeSignal();
    // Ten bytes past the earlier content leave no room for the encoded 64-byte block, so the
    // append must fail part way.
    const rlim_t limit = earlier_.size() + 10;
    const rlimit r{limit, limit};
    // The child returns 90 for a failed setrlimit, 1 for any outcome other than FileTooLarge, and
    // 0 for the expected failure.
    if (::setrlimit(RLIMIT_FSIZE, &r) != 0) return 90;
    auto appended = AppendBlock(path_, ByteString(64, 1), 0);
    return !appended && appended.error().kind == ErrorKind::FileTooLarge ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  // Back in the parent, the file must be cut back to earlier_ with no record left, so the tail
  // reads as Intact.
  EXPECT_EQ(ReadFileBytes(path_), earlier_);
  EXPECT_FALSE(HasRecord());
  EXPECT_EQ(Inspect().state, TailState::Intact);
}
#endif

}  // namespace
}  // namespace veyla::carrier
