// The converter against glibc's iconv, which its tables are generated from: the same bytes for
// every character, the same character for every code, the same refusals.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "code_space.h"
#include "support/iconv_converter.h"
#include "text/encoding.h"

namespace veyla::text {
namespace {

using testing::CodePointName;
using testing::ForEachCode;
using testing::ForEachCodePoint;
using testing::Hex;
using ::veyla::testing::IconvConverter;
using testing::Mismatches;
using testing::Utf8Of;

class Gb18030AgainstIconv : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(toGb_.ok() && toUtf8_.ok()) << "this iconv has no GB18030"; }

  // What iconv stores for `utf8` when that reads back through iconv as the same text.
  std::optional<std::string> StoredForm(const std::string& utf8) {
    std::optional<std::string> stored = toGb_.Convert(utf8);
    if (stored && toUtf8_.Convert(*stored) != utf8) return {};
    return stored;
  }

  IconvConverter toGb_{"GB18030", "UTF-8"};
  IconvConverter toUtf8_{"UTF-8", "GB18030"};
};

TEST_F(Gb18030AgainstIconv, EveryCharacterIsStoredAsIconvStoresItOrRefusedWhenThatWouldChangeIt) {
  Mismatches mismatches;
  ForEachCodePoint([&](char32_t c) {
    const std::string utf8 = Utf8Of(c);
    const std::optional<std::string> expected = StoredForm(utf8);
    const Result<Text> ours = EncodeGb18030(utf8);
    if (expected && !(ours.ok() && ours.value() == *expected)) {
      mismatches.Add(CodePointName(c) + ": iconv " + Hex(*expected) + ", ours " +
                     (ours.ok() ? Hex(ours.value()) : ours.error().Describe()));
    } else if (!expected && (ours.ok() || ours.error().kind != ErrorKind::Unrepresentable)) {
      mismatches.Add(CodePointName(c) + ": iconv cannot store it unchanged, ours " +
                     (ours.ok() ? Hex(ours.value()) : ours.error().Describe()));
    }
  });
  EXPECT_TRUE(mismatches.None());
}

TEST_F(Gb18030AgainstIconv, EveryCodeReadsAsIconvReadsIt) {
  Mismatches mismatches;
  ForEachCode([&](std::string_view code) {
    const std::optional<std::string> expected = toUtf8_.Convert(code);
    const Result<std::string> ours = DecodeGb18030(code);
    const bool agree = expected ? ours.ok() && ours.value() == *expected
                                : !ours.ok() && ours.error().kind == ErrorKind::InvalidText;
    if (!agree) {
      mismatches.Add(Hex(code) + ": iconv " + (expected ? Hex(*expected) : "refuses") + ", ours " +
                     (ours.ok() ? Hex(ours.value()) : ours.error().Describe()));
    }
  });
  EXPECT_TRUE(mismatches.None());
}

}  // namespace
}  // namespace veyla::text
