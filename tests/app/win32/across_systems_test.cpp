// The Windows half of the check across systems (across_systems.sh runs it, between runs of
// the Linux veyla-cli on the same files, in the folder VEYLA_EXCHANGE_FOLDER names): the
// window hides a typed message in a copy of a picture; later it reads the message the Linux
// tool hid in another copy, and veyla-cli.exe reads it too. The password is pasted, and longer
// than an edit box takes by default (32,767 characters): it must be taken whole.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>

#include "platform/windows/wide_text.h"
#include "support/cli_runner.h"
#include "support/running_window.h"
#include "support/test_files.h"
#include "support/whole_files.h"

namespace veyla::win32::testing {
namespace {

using platform::windows::Utf8FromUtf16;

using veyla::testing::ReadFileBytes;
using veyla::testing::WriteFileBytes;

const std::wstring kMessage = L"今晚八点，老地方见\r\n别迟到 😊";
const std::wstring kPassword = [] {
  std::wstring password = L"密码";
  while (password.size() < 40001) password += static_cast<wchar_t>(L'a' + password.size() % 26);
  return password;
}();

std::filesystem::path ExchangeFolder() {
  const wchar_t* folder = _wgetenv(L"VEYLA_EXCHANGE_FOLDER");
  return folder == nullptr ? std::filesystem::path() : std::filesystem::path(folder);
}

ByteString BytesOf(const std::string& text) {
  return ByteString(text.begin(), text.end());
}

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

class AcrossSystemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ExchangeFolder();
    if (folder_.empty()) {
      GTEST_SKIP() << "runs as part of across_systems.sh, which sets VEYLA_EXCHANGE_FOLDER";
    }
  }
  std::filesystem::path folder_;
};

TEST_F(AcrossSystemsTest, HideInTheWindow) {
  const ByteString picture = MakeJpeg(96, 64, DetailedPixel);
  WriteFileBytes(folder_ / L"picture.jpg", picture);
  WriteFileBytes(folder_ / L"window.jpg", picture);
  WriteFileBytes(folder_ / L"message.txt", BytesOf(Utf8FromUtf16(kMessage)));
  WriteFileBytes(folder_ / L"password.txt", BytesOf(Utf8FromUtf16(kPassword)));

  RunningWindow window(ProgramFolder() / L"veyla.exe", folder_);
  window.Click("浏览按钮");
  const HWND dialog = window.WaitForFileDialog();
  ASSERT_NE(dialog, nullptr);
  ConfirmInDialog(dialog, (folder_ / L"window.jpg").wstring());
  ASSERT_TRUE(window.WaitForText("标签6", L"普通图片"));

  const auto lines = kMessage.find(L"\r\n");
  window.Type("编辑框1", kMessage.substr(0, lines));
  window.PressKey("编辑框1", VK_RETURN);
  ASSERT_TRUE(window.WaitForText("编辑框1", kMessage.substr(0, lines + 2)));
  window.Type("编辑框1", kMessage.substr(lines + 2));
  window.Paste("编辑框2", kPassword);
  ASSERT_EQ(window.Text("编辑框2"), kPassword);
  window.Click("按钮1");
  EXPECT_TRUE(window.WaitForText("标签6", L"您的Veyla已经隐藏在图片中了，将它发给心上人吧！"));
  window.PressKey("编辑框1", VK_ESCAPE);
  EXPECT_EQ(window.WaitForExit(), 0U);
}

TEST_F(AcrossSystemsTest, ReadInTheWindow) {
  const auto carrier = folder_ / L"linux.jpg";
  ASSERT_TRUE(std::filesystem::exists(carrier)) << "the Linux side hid nothing";
  const ByteString before = ReadFileBytes(carrier);

  RunningWindow window(ProgramFolder() / L"veyla.exe", folder_);
  window.Type("文件名编辑框", carrier.wstring());
  window.Click("浏览按钮");
  const HWND dialog = window.WaitForFileDialog();
  ASSERT_NE(dialog, nullptr);
  CancelDialog(dialog);  // the typed name is the one checked
  ASSERT_TRUE(window.WaitForText("标签6", L"您选择了有Veyla的图片"));
  window.Paste("编辑框4", kPassword);
  window.Click("按钮4");
  EXPECT_TRUE(window.WaitForText("编辑框3", kMessage)) << Utf8FromUtf16(window.Text("编辑框3"));
  SendMessageW(window.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(window.WaitForExit(), 0U);

  // Too long for a Windows command line: the password goes in a file.
  const auto read = veyla::testing::RunCli(
      {"read", Utf8(carrier), "--password-file", Utf8(folder_ / L"password.txt")});
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, Utf8FromUtf16(kMessage) + "\n");
  EXPECT_EQ(ReadFileBytes(carrier), before);
}

}  // namespace
}  // namespace veyla::win32::testing
