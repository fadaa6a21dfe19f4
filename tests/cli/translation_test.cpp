// The reader of the catalogue built into the Windows program, on the catalogue the build
// compiles from po/zh_CN.po for gettext: the same msgfmt output.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cli/carrier_access.h"
#include "cli/translation.h"
#include "support/whole_files.h"

namespace veyla::testing {
namespace {

using cli::TranslationIn;

std::string Found(const ByteString& catalogue, const std::string& english) {
  const char* found = TranslationIn(catalogue, english);
  return found != nullptr ? found : "(none)";
}

TEST(Translation, TheCatalogueReaderFindsEachTextsTranslation) {
  const ByteString catalogue = ReadFileBytes(VEYLA_CLI_CATALOGUE);
  struct Case {
    std::string english;
    std::string chinese;
  };
  const Case cases[] = {
      {"no hidden message", "没有隐藏的消息"},
      {cli::kTornTail, "中断的隐藏留下的残尾（veyla-cli repair 可以去掉它）"},
      {"Password: ", "密码："},
      {" (needs a password)\n", "（需要密码）\n"},
      {"veyla-cli: {}: another program is writing this file; waiting until it is done\n",
       "veyla-cli: {}: 另一个程序正在写这个文件；等待它完成\n"},
      {"{} is empty", "{}为空"},  // the last text in the catalogue's order
      // Texts it does not hold, a prefix of one and one with more after it among them; the
      // empty text names the header.
      {"no hidden", "(none)"},
      {"no hidden message!", "(none)"},
      {"message, password set", "(none)"},
      {"", "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(catalogue, c.english), c.chinese) << c.english;
}

// Bytes that are no catalogue, or one cut short, give no translation and are never read
// beyond their end.
TEST(Translation, TheCatalogueReaderRefusesDamagedCatalogues) {
  const ByteString whole = ReadFileBytes(VEYLA_CLI_CATALOGUE);
  ASSERT_EQ(Found(whole, "not valid UTF-8"), "不是有效的 UTF-8");
  ByteString otherMagic(4, 0);
  otherMagic.insert(otherMagic.end(), whole.begin() + 4, whole.end());
  // The originals' table 2 GiB on, far beyond the end.
  ByteString tablesBeyondTheEnd(whole.begin(), whole.begin() + 15);
  tablesBeyondTheEnd.push_back(0x7F);
  tablesBeyondTheEnd.insert(tablesBeyondTheEnd.end(), whole.begin() + 16, whole.end());
  const std::vector<ByteString> damaged = {
      {},
      ByteString(whole.begin(), whole.begin() + 27),
      ByteString(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)),
      ByteString(whole.begin(), whole.end() - 1),  // the last text's zero byte cut off
      otherMagic,
      tablesBeyondTheEnd,
  };
  for (const ByteString& bytes : damaged) {
    SCOPED_TRACE(bytes.size());
    for (const char* english : {"not valid UTF-8", "{} is empty", "no hidden message"}) {
      const char* found = TranslationIn(bytes, english);
      if (found != nullptr) {
        EXPECT_EQ(found, Found(whole, english)) << english;
      }
    }
  }
  EXPECT_EQ(TranslationIn(otherMagic, "not valid UTF-8"), nullptr);
  EXPECT_EQ(TranslationIn(tablesBeyondTheEnd, "not valid UTF-8"), nullptr);
  EXPECT_EQ(TranslationIn(ByteString(whole.begin(), whole.begin() + 27), "not valid UTF-8"), nullptr);
}

}  // namespace
}  // namespace veyla::testing
