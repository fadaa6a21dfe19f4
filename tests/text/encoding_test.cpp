#include "text/encoding.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>

namespace veyla::text {
namespace {

using namespace std::string_view_literals;

// U+FFFD in each encoding. GB18030 maps it to the four-byte sequence 84 31 A4 37
// (GB 18030-2005, four-byte BMP table).
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr std::string_view kReplacementGb = "\x84\x31\xA4\x37";

// GB 18030-2005: a code point U+10000..U+10FFFF is the four-byte sequence whose linear
// number, counted from 90 30 81 30 with bytes b1 b2 b3 b4 weighing 12600, 1260, 10 and 1, is
// the code point minus 0x10000.
constexpr std::array<char, 4> Gb18030OfSupplementary(char32_t codePoint) {
  std::uint32_t n = codePoint - 0x10000;
  const auto b4 = static_cast<char>(0x30 + n % 10);
  n /= 10;
  const auto b3 = static_cast<char>(0x81 + n % 126);
  n /= 126;
  const auto b2 = static_cast<char>(0x30 + n % 10);
  n /= 10;
  return {static_cast<char>(0x90 + n), b2, b3, b4};
}

constexpr std::array<char, 4> Utf8OfSupplementary(char32_t c) {
  return {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
          static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
}

struct KnownPair {
  const char* what;
  std::string_view utf8;
  std::string_view gb18030;
};

// Source: GB 18030-2022 code charts (two-byte GBK area) and its BMP four-byte table: the 2022
// edition gives the vertical forms and U+9FB4..U+9FBB two-byte codes, U+1E3F keeps A8BC (since
// 2005), and the six ideographs that left the private use area with Unicode 4.1 keep their
// two-byte codes. Files written by any build must keep reading the same: a change in the
// committed tables shows here.
const KnownPair kKnownPairs[] = {
    {"ASCII and a zero byte", "Veyla 1973\0!"sv, "Veyla 1973\0!"sv},
    {"two-byte Chinese", "中文", "\xD6\xD0\xCE\xC4"},
    {"status text", "普通图片", "\xC6\xD5\xCD\xA8\xCD\xBC\xC6\xAC"},
    {"full-width question mark", "？", "\xA3\xBF"},
    {"euro sign", "€", "\xA2\xE3"},
    {"U+FFFD", kReplacementUtf8, kReplacementGb},
    {"first four-byte code", "\u0080", "\x81\x30\x81\x30"},
    {"last BMP code point", "\uFFFF", "\x84\x31\xA4\x39"},
    {"vertical comma", "\uFE10", "\xA6\xD9"},
    {"vertical ideographic full stop, whose code follows the comma's", "\uFE12", "\xA6\xDA"},
    {"ideograph given a two-byte code in 2022", "\u9FB4", "\xFE\x59"},
    {"m with acute", "\u1E3F", "\xA8\xBC"},
    {"private use at the former place of m with acute", "\uE7C7", "\x81\x35\xF4\x37"},
    {"ideograph with a two-byte code", "\U00020087", "\xFE\x51"},
};

TEST(Encoding, KnownPairsConvertBothWays) {
  for (const KnownPair& p : kKnownPairs) {
    SCOPED_TRACE(p.what);
    EXPECT_EQ(Gb18030FromUtf8(p.utf8), p.gb18030);
    EXPECT_EQ(Utf8FromGb18030(p.gb18030), p.utf8);
    const Result<Text> stored = EncodeGb18030(p.utf8);
    ASSERT_TRUE(stored.ok()) << stored.error().Describe();
    EXPECT_EQ(stored.value(), p.gb18030);
    const Result<std::string> shown = DecodeGb18030(p.gb18030);
    ASSERT_TRUE(shown.ok()) << shown.error().Describe();
    EXPECT_EQ(shown.value(), p.utf8);
  }
}

TEST(Encoding, AFourByteCodeOfACharacterWithATwoByteCodeReadsButIsNotWritten) {
  // 95 32 90 31 is the four-byte place of U+20087, which is stored as FE 51.
  const Result<std::string> shown = DecodeGb18030("\x95\x32\x90\x31");
  ASSERT_TRUE(shown.ok());
  EXPECT_EQ(shown.value(), "\U00020087");
}

// GB 18030-2005 stored U+FE10..U+FE19 at 84 31 82 36..84 31 83 35 and U+9FB4..U+9FBB at
// 82 35 90 37..82 35 91 34, in the order of the code points (its BMP four-byte table). Text
// written under that edition reads as the same characters, and is stored again in their 2022
// two-byte codes; the codes on either side of those runs keep their own characters.
struct FormerCode {
  std::string_view code2005;
  std::string_view utf8;
  std::string_view code2022;
};

const FormerCode kFormerCodes[] = {
    {"\x84\x31\x82\x36", "\uFE10", "\xA6\xD9"},
    {"\x84\x31\x82\x37", "\uFE11", "\xA6\xDB"},
    {"\x84\x31\x82\x38", "\uFE12", "\xA6\xDA"},
    {"\x84\x31\x83\x35", "\uFE19", "\xA6\xF3"},
    {"\x82\x35\x90\x37", "\u9FB4", "\xFE\x59"},
    {"\x82\x35\x91\x34", "\u9FBB", "\xFE\xA0"},
    {"\x84\x31\x82\x35", "\uFE0F", "\x84\x31\x82\x35"},
    {"\x84\x31\x83\x36", "\uFE1A", "\x84\x31\x83\x36"},
    {"\x82\x35\x90\x36", "\u9FB3", "\x82\x35\x90\x36"},
    {"\x82\x35\x91\x35", "\u9FBC", "\x82\x35\x91\x35"},
};

TEST(Encoding, TextWrittenWithThe2005FourByteFormsReadsTheSameAndIsStoredIn2022Form) {
  for (const FormerCode& f : kFormerCodes) {
    SCOPED_TRACE(::testing::PrintToString(f.code2005));
    // 竖 (CA FA) and 排 (C5 C5) around the code.
    const Result<std::string> shown =
        DecodeGb18030("\xCA\xFA" + std::string(f.code2005) + "\xC5\xC5");
    ASSERT_TRUE(shown.ok()) << shown.error().Describe();
    EXPECT_EQ(shown.value(), "竖" + std::string(f.utf8) + "排");
    EXPECT_EQ(Gb18030FromUtf8(f.utf8), f.code2022);
  }
}

struct Refused {
  const char* what;
  std::string_view input;
  ErrorKind kind;
  std::size_t offset;
};

void ExpectRefused(const Error& error, const Refused& r, std::string_view encoding) {
  EXPECT_EQ(error.kind, r.kind);
  EXPECT_EQ(error.detail, std::string(encoding) + " text at byte " + std::to_string(r.offset));
}

const Refused kRefusedUtf8[] = {
    {"stray byte",
     "a\xFF"
     "b",
     ErrorKind::InvalidText, 1},
    {"lone continuation byte", "ab\x80", ErrorKind::InvalidText, 2},
    {"character cut by the end", "中\xE4\xB8", ErrorKind::InvalidText, 3},
    {"overlong zero", "\xC0\x80", ErrorKind::InvalidText, 0},
    {"overlong three-byte form", "\xE0\x9F\xBF", ErrorKind::InvalidText, 0},
    {"encoded surrogate", "x\xED\xA0\x80", ErrorKind::InvalidText, 1},
    {"above U+10FFFF", "\xF4\x90\x80\x80", ErrorKind::InvalidText, 0},
    {"private use whose code belongs to U+FE10", "密码\uE78D", ErrorKind::Unrepresentable, 6},
    {"private use whose code belongs to U+20087", "\uE816", ErrorKind::Unrepresentable, 0},
    {"the first of two faults", "\uE796\xFF", ErrorKind::Unrepresentable, 0},
};

TEST(Encoding, CheckedEncodingRefusesWhatWouldNotReadBackAndSaysWhere) {
  for (const Refused& r : kRefusedUtf8) {
    SCOPED_TRACE(r.what);
    const Result<Text> stored = EncodeGb18030(r.input);
    ASSERT_FALSE(stored.ok());
    ExpectRefused(stored.error(), r, "UTF-8");
  }
}

TEST(Encoding, NoneOfThePrivateUseCharactersGivenToVerticalFormsIsStored) {
  for (char32_t c = U'\uE78D'; c <= U'\uE796'; ++c) {
    const std::string utf8 = {static_cast<char>(0xEE), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                              static_cast<char>(0x80 | (c & 0x3F))};
    const Result<Text> stored = EncodeGb18030(utf8);
    ASSERT_FALSE(stored.ok()) << std::hex << static_cast<std::uint32_t>(c);
    EXPECT_EQ(stored.error().kind, ErrorKind::Unrepresentable);
  }
}

const Refused kRefusedGb18030[] = {
    {"byte 80", "a\x80", ErrorKind::InvalidText, 1},
    {"byte FF", "\xFF", ErrorKind::InvalidText, 0},
    {"lead byte cut by the end", "\xD6\xD0\xD6", ErrorKind::InvalidText, 2},
    {"trail byte 7F", "\x81\x7F", ErrorKind::InvalidText, 0},
    {"lead byte before ASCII", "ab\x81 ", ErrorKind::InvalidText, 2},
    {"four-byte code cut short", "ab\x81\x30\x81", ErrorKind::InvalidText, 2},
    {"four-byte code with a bad third byte", "\x81\x30\x30\x30", ErrorKind::InvalidText, 0},
    {"four-byte code with a bad last byte", "\x81\x30\x81\x81", ErrorKind::InvalidText, 0},
    {"unassigned four-byte code after the BMP", "\x84\x31\xA5\x30", ErrorKind::InvalidText, 0},
    {"four-byte code above U+10FFFF", "\xE3\x32\x9A\x36", ErrorKind::InvalidText, 0},
};

TEST(Encoding, CheckedDecodingRefusesBytesThatAreNoCharacterAndSaysWhere) {
  for (const Refused& r : kRefusedGb18030) {
    SCOPED_TRACE(r.what);
    const Result<std::string> shown = DecodeGb18030(r.input);
    ASSERT_FALSE(shown.ok());
    ExpectRefused(shown.error(), r, "GB18030");
  }
}

TEST(Encoding, EverySupplementaryPlaneCharacterUsesTheFourByteFormula) {
  // Emoji, a CJK Extension B ideograph, and the two ends of the supplementary range.
  for (const char32_t c :
       {U'\U0001F600', U'\U0001F9E7', U'\U00020000', U'\U00010000', U'\U0010FFFF'}) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c));
    const auto utf8 = Utf8OfSupplementary(c);
    const auto gb = Gb18030OfSupplementary(c);
    const std::string_view utf8View(utf8.data(), utf8.size());
    const std::string_view gbView(gb.data(), gb.size());
    EXPECT_EQ(Gb18030FromUtf8(utf8View), gbView);
    EXPECT_EQ(Utf8FromGb18030(gbView), utf8View);
  }
}

TEST(Encoding, MixedTextRoundTrips) {
  const std::string text = "您的Veyla已经隐藏在图片中了 😀🀄 \U00020BB7 é ß ÿ\r\n末尾";
  EXPECT_EQ(Utf8FromGb18030(Gb18030FromUtf8(text)), text);
}

struct Malformed {
  const char* what;
  std::string_view input;
  std::string expected;  // with "#" standing for the replacement in the target encoding
};

std::string WithReplacement(const std::string& pattern, std::string_view replacement) {
  std::string out;
  for (const char c : pattern) {
    if (c == '#') {
      out += replacement;
    } else {
      out += c;
    }
  }
  return out;
}

// Invalid UTF-8: each maximal broken prefix of a character becomes one U+FFFD; the rest of
// the input is kept.
const Malformed kBadUtf8[] = {
    {"stray byte",
     "a\xFF"
     "b",
     "a#b"},
    {"lone continuation byte",
     "a\x80"
     "b",
     "a#b"},
    {"character cut short",
     "\xE4\xB8"
     "x",
     "#x"},
    {"character cut by the end", "ab\xE4\xB8", "ab#"},
    {"overlong zero", "\xC0\x80", "##"},
    {"surrogate",
     "\xED\xA0\x80"
     "z",
     "###z"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", "####"},
    {"valid character after a broken one",
     "\xE4"
     "中",
     "#\xD6\xD0"},
    {"character that would not read back",
     "a\uE78D"
     "b",
     "a#b"},
};

TEST(Encoding, InvalidUtf8BecomesTheReplacementCharacter) {
  for (const Malformed& m : kBadUtf8) {
    SCOPED_TRACE(m.what);
    EXPECT_EQ(Gb18030FromUtf8(m.input), WithReplacement(m.expected, kReplacementGb));
  }
}

// Invalid GB18030: each refused byte becomes one U+FFFD and decoding resumes after it.
const Malformed kBadGb18030[] = {
    {"byte FF",
     "a\xFF"
     "b",
     "a#b"},
    {"lead byte cut by the end", "a\x81", "a#"},
    {"lead byte before ASCII", "\x81 b", "# b"},
    {"four-byte sequence cut short", "\x81\x30\x81", "#"},
    {"Chinese after a broken lead byte", "\xFF\xD6\xD0", "#中"},
};

TEST(Encoding, InvalidGb18030BecomesTheReplacementCharacter) {
  for (const Malformed& m : kBadGb18030) {
    SCOPED_TRACE(m.what);
    EXPECT_EQ(Utf8FromGb18030(m.input), WithReplacement(m.expected, kReplacementUtf8));
  }
}

// Long runs of ASCII are looked at many bytes at a time: a character or a fault at any place
// in or after such a run, near its strides' edges included, is found where it is.
TEST(Encoding, ACharacterOrAFaultAnywhereInALongAsciiRunIsFoundWhereItIs) {
  for (std::size_t at = 0; at < 100; ++at) {
    SCOPED_TRACE(at);
    const std::string before(at, 'a');
    const std::string after(100 - at, 'b');
    // The same ASCII run around one character (or byte) in the middle.
    const auto around = [&](std::string_view middle) {
      std::string text = before;
      text.append(middle).append(after);
      return text;
    };
    EXPECT_EQ(EncodeGb18030(around("藏")).value(), around("\xB2\xD8"));
    EXPECT_EQ(DecodeGb18030(around("\xB2\xD8")).value(), around("藏"));
    const Result<Text> refused = EncodeGb18030(around("\xFF"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().detail, "UTF-8 text at byte " + std::to_string(at));
    const Result<std::string> unread = DecodeGb18030(around("\xFF"));
    ASSERT_FALSE(unread);
    EXPECT_EQ(unread.error().detail, "GB18030 text at byte " + std::to_string(at));
  }
}

TEST(Encoding, EmptyAndLongInputs) {
  EXPECT_EQ(Gb18030FromUtf8(""), "");
  EXPECT_EQ(Utf8FromGb18030(""), "");
  EXPECT_EQ(EncodeGb18030("").value(), "");
  EXPECT_EQ(DecodeGb18030("").value(), "");
  // Each conversion's output outgrows its input: U+0080 from two bytes to four, U+FFFD from
  // three to four, a refused byte from one to three. Compared whole, not printed whole.
  const auto repeat = [](std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  };
  const std::string control = repeat("\u0080", 20000);
  const Result<Text> stored = EncodeGb18030(control);
  ASSERT_TRUE(stored.ok());
  EXPECT_TRUE(stored.value() == repeat("\x81\x30\x81\x30", 20000));
  EXPECT_TRUE(DecodeGb18030(stored.value()).value() == control);
  EXPECT_TRUE(Gb18030FromUtf8(repeat(kReplacementUtf8, 20000)) == repeat(kReplacementGb, 20000));
  EXPECT_TRUE(Utf8FromGb18030(repeat("\xFF", 20000)) == repeat(kReplacementUtf8, 20000));
}

// Text read in pieces shows exactly as the whole text: a character cut by a piece's end waits
// for the next piece, and what is no character is replaced just as in one piece. The bytes
// are drawn mostly from the ranges GB18030's two- and four-byte codes use, so that pieces end
// inside characters, valid and broken, all the time.
TEST(Encoding, TextInPiecesShowsAsTheWholeText) {
  std::mt19937 random(1973);
  const std::array<std::pair<int, int>, 4> ranges = {
      {{0x81, 0xFE}, {0x30, 0x39}, {0x40, 0x7E}, {0x00, 0xFF}}};
  std::string text;
  for (int i = 0; i < 20000; ++i) {
    const auto& [low, high] = ranges[random() % ranges.size()];
    text.push_back(static_cast<char>(std::uniform_int_distribution<int>(low, high)(random)));
  }
  const std::string whole = Utf8FromGb18030(text);
  for (const std::size_t pieceSize :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4}, std::size_t{5},
        std::size_t{7}, std::size_t{4096}}) {
    SCOPED_TRACE("pieces of " + std::to_string(pieceSize));
    Utf8FromGb18030Stream stream;
    std::string joined;
    std::string last;  // lent back, as a reader that shows piece after piece does
    for (std::size_t at = 0; at < text.size(); at += pieceSize) {
      last = stream.Convert(std::string_view(text).substr(at, pieceSize), std::move(last));
      joined += last;
    }
    joined += stream.Finish();
    EXPECT_TRUE(joined == whole);
  }
  // A character the text's end cuts off is one replacement character, as in one piece.
  Utf8FromGb18030Stream stream;
  std::string cut = stream.Convert("a\x81");
  cut += stream.Convert("0");  // 0x30, a four-byte code's second byte
  cut += stream.Finish();
  EXPECT_EQ(cut, Utf8FromGb18030("a\x81\x30"));
}

// A user's text read in pieces is stored, or refused at the same byte, exactly as the whole
// text: characters of one to four bytes are cut by the pieces' ends all the time.
TEST(Encoding, TextGivenInPiecesIsStoredAsTheWholeText) {
  std::mt19937 random(1973);
  const std::array<std::string_view, 5> characters = {"a", "\u00e9", "\u4e2d", "\U0001F600", "\n"};
  std::string valid;
  for (int i = 0; i < 5000; ++i) valid += characters[random() % characters.size()];
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"valid", valid},
      {"a stray continuation byte", valid.substr(0, 7001) + "\x80" + valid.substr(7001)},
      {"a character it cannot store", valid.substr(0, 9000) + "\ue78d" + valid.substr(9000)},
      {"a character cut off by the end", valid + "\xe4\xb8"},
  };
  for (const Case& c : cases) {
    const Result<Text> whole = EncodeGb18030(c.text);
    for (const std::size_t pieceSize :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4}, std::size_t{5},
          std::size_t{7}, std::size_t{4096}}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(pieceSize));
      Gb18030FromUtf8Stream stream;
      Result<Text> joined = Text();
      Text last;  // lent back, as a hide that stores piece after piece does
      for (std::size_t at = 0; joined && at < c.text.size(); at += pieceSize) {
        auto part =
            stream.Convert(std::string_view(c.text).substr(at, pieceSize), std::exchange(last, {}));
        if (part) {
          joined.value() += part.value();
          last = std::move(part).value();
        } else {
          joined = part.error();
        }
      }
      if (joined) {
        auto rest = stream.Finish();
        if (rest)
          joined.value() += rest.value();
        else
          joined = rest.error();
      }
      ASSERT_EQ(joined.ok(), whole.ok());
      if (whole) {
        EXPECT_TRUE(joined.value() == whole.value());
      } else {
        EXPECT_EQ(joined.error().kind, whole.error().kind);
        EXPECT_EQ(joined.error().detail, whole.error().detail);
      }
    }
  }
}

}  // namespace
}  // namespace veyla::text
