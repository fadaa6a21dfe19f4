/*
 * Tests the carrier file functions alone and together. ReadTail takes the last 12 bytes and
 * HasMarker tests them for the marker. ParseTrailer gives the password flag and ciphertext length,
 * and ReadCiphertext takes that many bytes in front of the trailer. AppendBlock adds ciphertext
 * plus trailer to the end of a file. A table of hand-laid trailers covers short files, lengths
 * that do not fit and wrong markers; further tests cover the encoded layout, failing appends, an
 * encrypt-to-decrypt round trip and offsets beyond 4 GiB.
 */
#include "carrier/carrier_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "carrier/hidden_block.h"
#include "carrier/password_rules.h"
#include "cipher/message_cipher.h"
#include "common/bytes.h"
#include "platform/file.h"
#include "support/child_process.h"
#include "support/hidden_blocks.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::carrier {
namespace {

using platform::File;
using veyla::testing::Bytes;
using veyla::testing::Concat;
using veyla::testing::HandTrailer;
using veyla::testing::ReadFileBytes;
using veyla::testing::RunInChild;
using veyla::testing::ScratchDir;
using veyla::testing::WriteFileBytes;

// The extremes of the signed 32-bit length field, used to check that ReadCiphertext refuses
// lengths that cannot fit.
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

struct TrailerCase {
  const char* what;
  ByteString file;
  // Whether HasMarker must accept the tail; when it is false, the remaining fields are not
  // checked.
  bool carrier;
  std::int32_t flag;
  std::int32_t length;
  ByteString ciphertext;  // what ReadCiphertext gives for the trailer's length
};

std::vector<TrailerCase> TrailerCases() {
  std::vector<TrailerCase> cases;
  // Files of 0 to 11 bytes are never carriers, even when they end in the marker.
  const std::string shortFile = "abcdefg1973";
  // Gives suffixes of 0 to 11 bytes of an 11-character string, so every file from 4 bytes up ends
  // in the marker.
  for (std::size_t n = 0; n < kTrailerSize; ++n) {
    cases.push_back({"short file",
                     Bytes(std::string_view(shortFile).substr(shortFile.size() - n)),
                     false,
                     0,
                     0,
                     {}});
  }
  const ByteString eight = Bytes("ABCDEFGH");
  cases.push_back({"empty block", HandTrailer(0, 0), true, 0, 0, {}});
  cases.push_back(
      {"ciphertext filling the file", Concat({eight, HandTrailer(1, 8)}), true, 1, 8, eight});
  cases.push_back({"ciphertext behind picture bytes",
                   Concat({Bytes("JPEG"), eight, HandTrailer(0, 8)}), true, 0, 8, eight});
  // Seven bytes sit in front of a trailer claiming 8. The length parses as is, but ReadCiphertext
  // gives nothing, since the ciphertext would have to start one byte before the file.
  cases.push_back({"length one beyond the file",
                   Concat({Bytes("1234567"), HandTrailer(1, 8)}),
                   true,
                   1,
                   8,
                   {}});
  cases.push_back({"negative length", Concat({eight, HandTrailer(1, -8)}), true, 1, -8, {}});
  cases.push_back(
      {"length -2^31", Concat({eight, HandTrailer(1, kInt32Min)}), true, 1, kInt32Min, {}});
  cases.push_back(
      {"length 2^31-1", Concat({eight, HandTrailer(1, kInt32Max)}), true, 1, kInt32Max, {}});
  // Here L + 12 is 2^31 + 1, one past what an int32 holds; the read must still give nothing.
  cases.push_back({"length 2^31-12 (L + 12 overflows int32)",
                   Concat({eight, HandTrailer(0, kInt32Max - 11)}),
                   true,
                   0,
                   kInt32Max - 11,
                   {}});
  // Flags other than 0 and 1 still parse, and the ciphertext is read as for any other flag.
  cases.push_back({"odd flag 2", Concat({eight, HandTrailer(2, 8)}), true, 2, 8, eight});
  cases.push_back({"odd flag -1", Concat({eight, HandTrailer(-1, 8)}), true, -1, 8, eight});
  cases.push_back({"marker not last", Concat({HandTrailer(0, 0), Bytes("x")}), false, 0, 0, {}});
  // The marker is compared as four exact bytes, so zero bytes inside it, or a different last
  // digit, do not count as the marker.
  cases.push_back({"marker cut by a zero byte",
                   HandTrailer(0, 0, std::string_view("19\0\0", 4)),
                   false,
                   0,
                   0,
                   {}});
  cases.push_back({"zero byte before the marker",
                   HandTrailer(0, 0, std::string_view("197\0", 4)),
                   false,
                   0,
                   0,
                   {}});
  cases.push_back({"other marker", HandTrailer(0, 0, "1974"), false, 0, 0, {}});
  return cases;
}

TEST(CarrierFile, TrailerTable) {
  ScratchDir dir;
  const auto path = dir / "carrier";
  for (const TrailerCase& c : TrailerCases()) {
    SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.file.size()) + " bytes");
    WriteFileBytes(path, c.file);
    auto file = File::OpenForReading(path).value();
    const ByteString tail = ReadTail(file).value();
    // ReadTail gives all 12 trailer bytes, or none when the file is shorter than a trailer.
    EXPECT_EQ(tail.size(), c.file.size() < kTrailerSize ? 0 : kTrailerSize);
    ASSERT_EQ(HasMarker(tail), c.carrier);
    if (!c.carrier) continue;
    const auto trailer = ParseTrailer(tail);
    EXPECT_EQ(trailer.passwordFlag, c.flag);
    EXPECT_EQ(trailer.cipherLength, c.length);
    // ReadCiphertext gives the bytes just before the trailer when the length fits inside the file.
    // Otherwise it gives an empty string, as for the negative and oversized lengths in the table.
    EXPECT_EQ(ReadCiphertext(file, trailer.cipherLength).value(), c.ciphertext);
  }
}

TEST(CarrierFile, MarkerTestOnFewerThanTwelveBytes) {
  const ByteString t = HandTrailer(0, 0);
  for (std::size_t n = 0; n < kTrailerSize; ++n) {
    // Every suffix of a valid trailer shorter than 12 bytes, from the bare marker down to nothing,
    // is refused.
    EXPECT_FALSE(HasMarker(ByteString(t.end() - static_cast<std::ptrdiff_t>(n), t.end()))) << n;
  }
}

TEST(CarrierFile, AClosedFileReadsNothing) {
  // A default-built File is closed; both reads then give empty results rather than errors.
  File closed;
  EXPECT_TRUE(ReadTail(closed).value().empty());
  EXPECT_TRUE(ReadCiphertext(closed, 8).value().empty());
}

TEST(CarrierFile, EncodedBlockLayout) {
  const ByteString ciphertext = {1, 2, 3, 4, 5, 6, 7, 8};
  const ByteString expected = {1,   2,   3,   4,  5, 6, 7, 8,  // ciphertext
                               1,   0,   0,   0,               // flag 1, little-endian
                               8,   0,   0,   0,               // length 8, little-endian
                               '1', '9', '7', '3'};
  EXPECT_EQ(EncodeBlock(ciphertext, 1), expected);
  // Worked example: flag -2 is FE FF FF FF in little-endian two's complement, and 0x01020304 is
  // stored low byte first as 04 03 02 01.
  const auto trailer = EncodeTrailer({-2, 0x01020304});
  EXPECT_EQ(ByteString(trailer.begin(), trailer.end()),
            (ByteString{0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1, '1', '9', '7', '3'}));
}

// Only the newest block's trailer makes up the file's last 12 bytes, so the read sees flag 0 and
// the second ciphertext, while the first block stays in the file unchanged.
TEST(CarrierFile, AppendedBlocksFollowThePictureAndTheLastIsRead) {
  ScratchDir dir;
  const auto path = dir / "picture.jpg";
  const ByteString& picture = veyla::testing::kPictureStandIn;
  WriteFileBytes(path, picture);
  const ByteString first(16, 0x11);
  const ByteString second = {0, 1, 2, 3, 4, 5, 6, 7};
  ASSERT_TRUE(AppendBlock(path, first, 1).ok());
  ASSERT_TRUE(AppendBlock(path, second, 0).ok());
  EXPECT_EQ(ReadFileBytes(path), Concat({picture, EncodeBlock(first, 1), EncodeBlock(second, 0)}));

  auto file = File::OpenForReading(path).value();
  const ByteString tail = ReadTail(file).value();
  ASSERT_TRUE(HasMarker(tail));
  EXPECT_EQ(ParseTrailer(tail).passwordFlag, 0);
  EXPECT_EQ(ReadCiphertext(file, ParseTrailer(tail).cipherLength).value(), second);
}

TEST(CarrierFile, FailedAppendsChangeNothingAndCreateNothing) {
  ScratchDir dir;
  const ByteString block(24, 0x5A);
  // A missing path is reported as NotFound and AppendBlock does not create the file; a directory
  // is refused as NotRegularFile.
  auto missing = AppendBlock(dir / "missing", block, 1);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind, ErrorKind::NotFound);
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  EXPECT_EQ(AppendBlock(dir.path(), block, 1).error().kind, ErrorKind::NotRegularFile);

  const auto path = dir / "carrier";
  // The file before is 7 + 8 + 12 = 27 bytes, and the append would add 24 + 12 = 36. So allowances
  // 0, 10 and 30 end the write at its start, inside the ciphertext and inside the trailer.
  const ByteString before = Concat({Bytes("picture"), EncodeBlock(ByteString(8, 1), 0)});
  WriteFileBytes(path, before);
  // A file-size limit that stops the write at once, inside the ciphertext, and inside the
  // trailer.
  for (const rlim_t allowance : {rlim_t{0}, rlim_t{10}, rlim_t{30}}) {
    SCOPED_TRACE(allowance);
    // The limit is set in a child process, so it does not bind the test process. The child ignores
    // the file-size signal so the write fails with an error. It exits 90 if setrlimit failed, 91
    // on an unexpected success, 92 on another error kind, and 0 on FileTooLarge.
    const int code = RunInChild([&] {
      platform::IgnoreFileSizeSignal();
      const rlimit limit{before.size() + allowance, before.size() + allowance};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
      auto appended = AppendBlock(path, block, 1);
      return appended.ok() ? 91 : appended.error().kind == ErrorKind::FileTooLarge ? 0 : 92;
    });
    EXPECT_EQ(code, 0);
    // After each stopped append, the file holds exactly its earlier bytes.
    EXPECT_EQ(ReadFileBytes(path), before);
  }
}

// The whole road of a message: encrypt, append, find the trailer, read, decrypt.
TEST(CarrierFile, MessageRoundTripThroughACarrier) {
  ScratchDir dir;
  const auto path = dir / "picture.jpg";
  const ByteString withZeros = {'a', 0, 'b', 0, 0, 0xFF};
  const ByteString chinese = Bytes("\xC4\xE3\xBA\xC3 Veyla");  // "你好 Veyla" in GB18030
  // Each password runs against both messages, one of which has zero bytes inside, and the file is
  // reset to four bytes before every append.
  for (const Text& typed : {Text(""), Text("\xC3\xDC\xC2\xEB"), Text("a long password text")}) {
    for (const ByteString& message : {withZeros, chinese}) {
      WriteFileBytes(path, Bytes("JPEG"));
      const HidePassword hide = ChooseHidePassword(typed);
      ASSERT_TRUE(AppendBlock(path, cipher::EncryptData(message, hide.password), hide.flag).ok());

      auto file = File::OpenForReading(path).value();
      const ByteString tail = ReadTail(file).value();
      ASSERT_TRUE(HasMarker(tail));
      const auto trailer = ParseTrailer(tail);
      // An empty typed password gives flag 0 and any other gives flag 1; ChooseReadPassword must
      // then return a password that decrypts.
      EXPECT_EQ(trailer.passwordFlag, typed.empty() ? 0 : 1);
      const auto password = ChooseReadPassword(trailer.passwordFlag, typed);
      ASSERT_TRUE(password.has_value());
      const ByteString ciphertext = ReadCiphertext(file, trailer.cipherLength).value();
      EXPECT_EQ(cipher::DecryptData(ciphertext, *password), message);
    }
  }
}

// Offsets past 4 GiB: a sparse carrier costs no disk space.
TEST(CarrierFile, BlockBehindFourGibibytes) {
  ScratchDir dir;
  const auto path = dir / "large";
  WriteFileBytes(path, {});
  // Grows the file to 4 GiB + 3 bytes without writing data, so the block lands at an offset that
  // needs more than 32 bits.
  std::filesystem::resize_file(path, (std::uint64_t{4} << 30) + 3);
  const ByteString ciphertext(64, 0xC3);
  ASSERT_TRUE(AppendBlock(path, ciphertext, 1).ok());
  auto file = File::OpenForReading(path).value();
  const ByteString tail = ReadTail(file).value();
  ASSERT_TRUE(HasMarker(tail));
  EXPECT_EQ(ReadCiphertext(file, ParseTrailer(tail).cipherLength).value(), ciphertext);
}

}  // namespace
}  // namespace veyla::carrier
