// The converter against glibc's iconv, which its tables are generated from: the same bytes for
// every character, the same character for every code, the same refusals.

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

#include "code_space.h"
#include "text/encoding.h"

namespace veyla::text {
namespace {

using testing::CodePointName;
using testing::ForEachCode;
using testing::ForEachCodePoint;
using testing::Hex;
using testing::Mismatches;
using testing::Utf8Of;

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  ~Iconv() {
    if (ok()) ::iconv_close(cd_);
  }
  // (iconv_t)-1 is iconv_open's documented failure value.
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }  // NOLINT(performance-no-int-to-ptr)

  // All of `input` converted from the initial state, or nothing when iconv refuses any of it.
  std::optional<std::string> Convert(std::string_view input) {
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string output(4 * input.size() + 8, '\0');
    // iconv's input pointer is non-const by its declaration; it only reads through it.
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    if (::iconv(cd_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) ||
        ::iconv(cd_, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) {
      return {};
    }
    output.resize(output.size() - outLeft);
    return output;
  }

 private:
  iconv_t cd_;
};

class Gb18030AgainstIconv : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(toGb_.ok() && toUtf8_.ok()) << "this iconv has no GB18030"; }

  // What iconv stores for `utf8` when that reads back through iconv as the same text.
  std::optional<std::string> StoredForm(const std::string& utf8) {
    std::optional<std::string> stored = toGb_.Convert(utf8);
    if (stored && toUtf8_.Convert(*stored) != utf8) return {};
    return stored;
  }

  Iconv toGb_{"GB18030", "UTF-8"};
  Iconv toUtf8_{"UTF-8", "GB18030"};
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
