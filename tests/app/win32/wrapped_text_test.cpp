// The help text's lines: broken at line breaks, wrapped to the width between any two Chinese
// characters but after a space inside Latin words, no line wider than the width.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/win32/drawn_controls.h"
#include "app/win32/fonts.h"

namespace veyla::win32::testing {
namespace {

class WrappedTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(nullptr);
    font_ = CreateWindowFont();
    previous_ = SelectObject(dc_, font_.get());
  }
  void TearDown() override {
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  int Width(std::wstring_view text) const {
    SIZE size{};
    GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
  }

  HDC dc_ = nullptr;
  GdiObject<HFONT> font_;
  HGDIOBJ previous_ = nullptr;
};

TEST_F(WrappedTextTest, BreaksWhereTheTextAndTheWidthSay) {
  struct Case {
    std::wstring text;
    std::wstring widthOf;  // the width is this text's
    std::vector<std::wstring> lines;
  };
  const std::vector<Case> cases{
      {L"一行\r\n二行\n三行\r四行", L"一行二行", {L"一行", L"二行", L"三行", L"四行"}},
      {L"一二三四五", L"一二", {L"一二", L"三四", L"五"}},
      {L"hello world", L"hello wor", {L"hello", L"world"}},
      {L"密码hello world", L"密码hello wor", {L"密码hello", L"world"}},
      {L"abcdefgh", L"abcd", {L"abcd", L"efgh"}},  // a word wider than a line is cut
      {L"😊😊😊", L"😊", {L"😊", L"😊", L"😊"}},          // never half a surrogate pair
      {L"\r\n", L"x", {L"", L""}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.text));
    EXPECT_EQ(WrapText(dc_, test.text, Width(test.widthOf)), test.lines);
  }
}

TEST_F(WrappedTextTest, NoLineIsWiderThanTheWidth) {
  const std::wstring text =
      L"3、设置Veyla密码（不知道Veyla密码的人只能看到图片哦~）最后点击“将图片进行Veyla加密”";
  for (const int width : {40, 100, 200, 328}) {
    for (const std::wstring& line : WrapText(dc_, text, width)) {
      EXPECT_LE(Width(line), width) << width;
    }
  }
}

TEST_F(WrappedTextTest, LinesAreOneCharacterHeightApart) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc_, &metrics);
  EXPECT_EQ(LinePitch(dc_), metrics.tmHeight - metrics.tmInternalLeading);
}

}  // namespace
}  // namespace veyla::win32::testing
