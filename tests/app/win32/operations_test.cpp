// The six window operations on the Win32 window: texts cross between the controls' UTF-16
// and the handlers' UTF-8, multi-line boxes speak "\r\n", the status line redraws at
// once, the picture box takes files, the dialog answers through its prompt.

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "app/win32/drawn_controls.h"
#include "app/win32/main_window.h"
#include "support/scratch_dir.h"
#include "support/test_files.h"
#include "support/whole_files.h"
#include "support/window_harness.h"

namespace veyla::win32::testing {
namespace {

using veyla::testing::ScratchDir;
using veyla::testing::WriteFileBytes;

using app::EditBox;

// UTF-8 forms of the wide literals the tests type or show, used to compare with what the
// operations return.
const std::string kHello = "你好";
const std::string kFirstLine = "第一行";
const std::string kSecondLine = "第二行";

// An EditBox value of the operations paired with the control name the harness finds the same box
// by.
struct NamedBox {
  EditBox box;
  const char* name;
};
// All five edit boxes. Each is checked for empty text, then for typed text.
constexpr NamedBox kBoxes[] = {{EditBox::Message, "编辑框1"},
                               {EditBox::HidePassword, "编辑框2"},
                               {EditBox::FileName, "文件名编辑框"},
                               {EditBox::RevealedMessage, "编辑框3"},
                               {EditBox::ReadPassword, "编辑框4"}};

class OperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = ShowWindow([this](HWND owner, const std::wstring& offered) {
      // The dialog must be owned by the main window.
      EXPECT_EQ(owner, window_->Handle());
      offered_.push_back(offered);
      std::optional<std::wstring> answer = answers_.empty() ? std::nullopt : answers_.front();
      if (!answers_.empty()) {
        answers_.erase(answers_.begin());
      }
      return answer;
    });
    ASSERT_NE(window_, nullptr);
    // The same object seen through app::Window, so the tests call the six operations the way the
    // handlers do.
    operations_ = window_.get();
  }

  std::unique_ptr<MainWindow> window_;
  app::Window* operations_ = nullptr;                 // the window's six operations
  std::vector<std::optional<std::wstring>> answers_;  // nullopt: the user cancels
  // The name offered to each opened dialog, in order.
  std::vector<std::wstring> offered_;
};

TEST_F(OperationsTest, EveryBoxGivesWhatWasTypedAsUtf8) {
  for (const NamedBox& named : kBoxes) {
    SCOPED_TRACE(named.name);
    // value() fails the test if GetText returned an error rather than text.
    EXPECT_EQ(operations_->GetText(named.box).value(), "");
    Type(*window_, window_->Control(named.name), L"你好 ok");
    EXPECT_EQ(operations_->GetText(named.box).value(), kHello + " ok");
  }
}

// Text that UTF-8 cannot carry is not given at all: a lone surrogate would become U+FFFD.
TEST_F(OperationsTest, TextWithALoneSurrogateIsRefused) {
  // loneHigh has a high surrogate followed by 'b' instead of a low one; loneLow is a low surrogate
  // with nothing before it.
  const std::wstring loneHigh = std::wstring(L"a") + wchar_t{0xD83D} + L"b";
  const std::wstring loneLow = std::wstring(1, wchar_t{0xDE00});
  const HWND box = window_->Control("编辑框2");
  for (const std::wstring& shown : {loneHigh, loneLow}) {
    // SetWindowTextW puts the broken UTF-16 into the box directly, which typing could not do.
    SetWindowTextW(box, shown.c_str());
    const auto given = operations_->GetText(EditBox::HidePassword);
    ASSERT_FALSE(given.ok());
    EXPECT_EQ(given.error().kind, ErrorKind::InvalidText);
  }
  // A pair is a character like any other.
  SetWindowTextW(box, L"\U0001F600");
  // The pair for U+1F600 turns into its single four-byte UTF-8 character.
  EXPECT_EQ(operations_->GetText(EditBox::HidePassword).value(), "\U0001F600");
}

TEST_F(OperationsTest, MultiLineBoxesJoinTheirLinesWithCarriageReturnLineFeed) {
  const HWND message = window_->Control("编辑框1");
  Type(*window_, message, L"第一行");
  PressKey(*window_, VK_RETURN);
  Type(*window_, message, L"第二行");
  // The Return press puts "\r\n" into the box, and GetText passes it through unchanged.
  EXPECT_EQ(operations_->GetText(EditBox::Message).value(), kFirstLine + "\r\n" + kSecondLine);
}

TEST_F(OperationsTest, SetTextShowsTheTextUpToItsFirstZeroByte) {
  struct Case {
    EditBox box;
    std::string utf8;
    std::wstring shown;
  };
  // The second case shows that a lone "\n" and a trailing "\r" each become "\r\n". The third shows
  // that the bytes after an embedded zero are dropped. The fifth shows that the single-line file
  // name box takes a path.
  const std::vector<Case> cases{
      {EditBox::RevealedMessage, kFirstLine + "\r\n" + kSecondLine, L"第一行\r\n第二行"},
      {EditBox::RevealedMessage, kFirstLine + "\n" + kSecondLine + "\r", L"第一行\r\n第二行\r\n"},
      {EditBox::RevealedMessage, kHello + std::string(1, '\0') + "hidden", L"你好"},
      {EditBox::RevealedMessage, "", L""},
      {EditBox::FileName, "C:\\" + kHello + ".jpg", L"C:\\你好.jpg"},
  };
  for (const Case& test : cases) {
    operations_->SetText(test.box, test.utf8);
    // Only two boxes appear in the cases, so the control name follows from the box.
    const char* name = test.box == EditBox::FileName ? "文件名编辑框" : "编辑框3";
    EXPECT_EQ(TextOf(window_->Control(name)), test.shown);
  }
}

TEST_F(OperationsTest, CaptionIsDrawnBeforeTheHandlerReturns) {
  const HWND status = window_->Control("标签6");
  operations_->SetCaption(kHello);
  EXPECT_EQ(TextOf(status), L"你好");
  // GetUpdateRect returns FALSE when no invalid region is left, so the caption was painted during
  // SetCaption rather than by a later WM_PAINT.
  EXPECT_FALSE(GetUpdateRect(status, nullptr, FALSE));  // nothing left to paint later
  operations_->SetCaption("");
  EXPECT_EQ(TextOf(status), L"");
}

TEST_F(OperationsTest, PictureFromAFileAndNoneFromAnythingElse) {
  ScratchDir folder;
  WriteFileBytes(folder / "照片.jpg", MakeJpeg(40, 30, DetailedPixel));
  WriteFileBytes(folder / "notes.jpg", {'h', 'e', 'l', 'l', 'o'});
  PictureBox& box = *window_->Pictures();

  operations_->SetPicture(folder / "照片.jpg");
  EXPECT_TRUE(box.HasPicture());
  operations_->SetPicture(folder / "notes.jpg");
  // A file that is not a picture clears the box rather than leaving the earlier picture shown.
  EXPECT_FALSE(box.HasPicture());  // the picture before is gone too
  operations_->SetPicture(folder / "照片.jpg");
  operations_->SetPicture(folder / "missing.jpg");
  EXPECT_FALSE(box.HasPicture());
  operations_->SetPicture(folder.path());  // a folder is no file
  EXPECT_FALSE(box.HasPicture());
  // An empty path also clears the box.
  operations_->SetPicture({});
  EXPECT_FALSE(box.HasPicture());
}

TEST_F(OperationsTest, DialogOffersItsLastNameAndKeepsItWhenCancelled) {
  // The queue holds an accepted name, a cancel, and another accepted name, in that order.
  answers_ = {L"C:\\图片\\a.jpg", std::nullopt, L"D:\\b.jpg"};
  EXPECT_EQ(operations_->DialogFileName(), "");
  EXPECT_TRUE(operations_->OpenFileDialog());
  EXPECT_EQ(operations_->DialogFileName(), "C:\\图片\\a.jpg");
  EXPECT_FALSE(operations_->OpenFileDialog());
  EXPECT_EQ(operations_->DialogFileName(), "C:\\图片\\a.jpg");
  EXPECT_TRUE(operations_->OpenFileDialog());
  EXPECT_EQ(operations_->DialogFileName(), "D:\\b.jpg");
  // Each dialog is offered the last accepted name. The third dialog is still offered a.jpg because
  // the cancel in between changed nothing.
  EXPECT_EQ(offered_, (std::vector<std::wstring>{L"", L"C:\\图片\\a.jpg", L"C:\\图片\\a.jpg"}));
}

TEST(LineBreaksTest, EveryBreakBecomesCarriageReturnLineFeed) {
  const std::vector<std::pair<std::wstring, std::wstring>> cases{
      {L"a\r\nb", L"a\r\nb"}, {L"a\nb", L"a\r\nb"},         {L"a\rb", L"a\r\nb"},
      {L"\n\n", L"\r\n\r\n"}, {L"a\n\r\nb", L"a\r\n\r\nb"}, {L"", L""}};
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(WithWindowsLineBreaks(text), expected);
  }
}

}  // namespace
}  // namespace veyla::win32::testing
