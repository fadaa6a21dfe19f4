// The real veyla.exe, started as a user starts it and driven from outside: the file dialog
// answered as a user answers it, a Chinese message and a password typed, the message hidden,
// then read back in the window and by veyla-cli.exe, and the other way round; a relative name
// taken in the program's folder; a picture given on the command line; the help and a refused
// command line with and without standard streams; the program's resources.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "app/shell/command_line.h"
#include "common/bytes.h"
#include "platform/windows/wide_text.h"
#include "support/cli_runner.h"
#include "support/running_window.h"
#include "support/scratch_dir.h"
#include "support/test_files.h"
#include "support/whole_files.h"
#include "support/windows_command_line.h"

namespace veyla::win32::testing {
namespace {

using platform::windows::Utf8FromUtf16;

using veyla::testing::ReadFileBytes;
using veyla::testing::ScratchDir;
using veyla::testing::WriteFileBytes;

using veyla::testing::RunCli;

const std::wstring kOrdinary = L"普通图片";
const std::wstring kCarrier = L"您选择了有Veyla的图片";
const std::wstring kHidden = L"您的Veyla已经隐藏在图片中了，将它发给心上人吧！";

std::filesystem::path Veyla() {
  return ProgramFolder() / L"veyla.exe";
}

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

// Types `file` into the file-name box, then clicks the browse button and cancels the
// dialog, so the typed name is the one checked.
void ChooseByTyping(const RunningWindow& window, const std::wstring& file) {
  window.Type("文件名编辑框", file);
  window.Click("浏览按钮");
  const HWND dialog = window.WaitForFileDialog();
  ASSERT_NE(dialog, nullptr) << "the file dialog did not open";
  CancelDialog(dialog);
}

TEST(RealProgramTest, HidesWhatIsTypedAndReadsItBackInTheWindowAndTheCommandLineTool) {
  ScratchDir folder;
  const auto picture = folder / "照片.jpg";
  WriteFileBytes(picture, MakeJpeg(64, 48, DetailedPixel));
  const ByteString original = ReadFileBytes(picture);

  RunningWindow window(Veyla(), folder.path());
  window.Click("浏览按钮");
  const HWND dialog = window.WaitForFileDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(DialogTitle(dialog), L"请输入欲加解密的文件名：");
  EXPECT_EQ(DialogFilterShown(dialog), L"JPEG图形文件（*.jpg）");
  EXPECT_EQ(DialogFileName(dialog), L"");
  EXPECT_FALSE(DialogShowsReadOnlyBox(dialog));
  ConfirmInDialog(dialog, picture.wstring());
  ASSERT_TRUE(window.WaitForText("标签6", kOrdinary));
  EXPECT_EQ(window.Text("文件名编辑框"), picture.wstring());

  window.Type("编辑框1", L"今晚见");
  window.PressKey("编辑框1", VK_RETURN);
  // The key becomes its character in the program's loop; typing goes on after it, as a
  // user's would.
  ASSERT_TRUE(window.WaitForText("编辑框1", L"今晚见\r\n"));
  window.Type("编辑框1", L"老地方 ok 😊");
  window.Type("编辑框2", L"密码");
  window.Click("按钮1");
  ASSERT_TRUE(window.WaitForText("标签6", kHidden))
      << "status: " << Utf8FromUtf16(window.Text("标签6"));

  // The picture's bytes, then exactly one block: ciphertext, flag 1, its length, "1973".
  const ByteString after = ReadFileBytes(picture);
  ASSERT_GT(after.size(), original.size() + 12);
  EXPECT_TRUE(std::equal(original.begin(), original.end(), after.begin()));
  const auto trailer = std::span<const std::uint8_t>(after).last<12>();
  EXPECT_EQ(LoadLeInt32(trailer.first<4>()), 1);
  EXPECT_EQ(static_cast<std::size_t>(LoadLeInt32(trailer.subspan<4, 4>())),
            after.size() - original.size() - 12);
  EXPECT_EQ(std::string(trailer.begin() + 8, trailer.end()), "1973");

  // Chosen again (the dialog offers the last choice), read with the password.
  window.Click("浏览按钮");
  const HWND again = window.WaitForFileDialog();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(DialogFileName(again).find(L"照片.jpg"), std::wstring::npos);
  ConfirmInDialog(again, DialogFileName(again));
  ASSERT_TRUE(window.WaitForText("标签6", kCarrier));
  window.Type("编辑框4", L"密码");
  window.Click("按钮4");
  EXPECT_TRUE(window.WaitForText("编辑框3", L"今晚见\r\n老地方 ok 😊"))
      << Utf8FromUtf16(window.Text("编辑框3"));

  window.PressKey("编辑框3", VK_ESCAPE);
  EXPECT_EQ(window.WaitForExit(), 0U);

  const auto read = RunCli({"read", Utf8(picture), "--password", "密码"});
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, "今晚见\r\n老地方 ok 😊\n");
}

TEST(RealProgramTest, HiddenByTheCommandLineToolReadsInTheWindow) {
  ScratchDir folder;
  const auto picture = folder / "card.jpg";
  WriteFileBytes(picture, MakeJpeg(64, 48, DetailedPixel));
  const auto hide = RunCli({"hide", Utf8(picture), "--message", "第一行\r\n第二行 😊"});
  ASSERT_EQ(hide.status, 0) << hide.err;
  const ByteString carrier = ReadFileBytes(picture);

  RunningWindow window(Veyla(), folder.path());
  ChooseByTyping(window, picture.wstring());
  ASSERT_TRUE(window.WaitForText("标签6", kCarrier));
  window.Type("编辑框4", L"anything");  // hidden without a password: the default one reads it
  window.Click("按钮4");
  EXPECT_TRUE(window.WaitForText("编辑框3", L"第一行\r\n第二行 😊"));
  EXPECT_EQ(ReadFileBytes(picture), carrier);  // reading never writes

  SendMessageW(window.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);  // the close button
  EXPECT_EQ(window.WaitForExit(), 0U);
}

TEST(RealProgramTest, TheDialogTakesOnlyAFileThatExists) {
  ScratchDir folder;
  RunningWindow window(Veyla(), folder.path());
  window.Click("浏览按钮");
  const HWND dialog = window.WaitForFileDialog();
  ASSERT_NE(dialog, nullptr);
  ConfirmInDialog(dialog, (folder / "missing.jpg").wstring());
  const HWND complaint = WaitForMessageBoxOver(dialog);
  ASSERT_NE(complaint, nullptr) << "the dialog took a file that does not exist";
  PostMessageW(complaint, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(complaint); }));
  EXPECT_TRUE(IsWindow(dialog));
  CancelDialog(dialog);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));

  // Nothing was chosen: no name, no status.
  EXPECT_EQ(window.Text("文件名编辑框"), L"");
  EXPECT_EQ(window.Text("标签6"), L"");
}

// The one filter entry lists every JPEG, whatever its extension's spelling, and nothing else.
// The dialog opens in the program's folder, so the program is put among the files.
TEST(RealProgramTest, TheDialogListsJpgAndJpegFilesOnly) {
  ScratchDir folder;
  std::filesystem::copy_file(Veyla(), folder / "veyla.exe");
  for (const char* name : {"a.jpg", "b.jpeg", "C.JPEG", "d.png", "e.jpg.txt"}) {
    WriteFileBytes(folder / name, MakeJpeg(8, 8, DetailedPixel));
  }
  RunningWindow window(folder / "veyla.exe", folder.path());
  window.Click("浏览按钮");
  const HWND dialog = window.WaitForFileDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(DialogFilterShown(dialog), L"JPEG图形文件（*.jpg）");
  EXPECT_TRUE(WaitUntil([&] { return DialogListedFiles(dialog) >= 3; }));
  EXPECT_EQ(DialogListedFiles(dialog), 3);
  CancelDialog(dialog);
}

TEST(RealProgramTest, ARelativeNameIsTakenInTheProgramsFolderAlsoAfterTheDialog) {
  ScratchDir programFolder;
  ScratchDir elsewhere;
  std::filesystem::copy_file(Veyla(), programFolder / "veyla.exe");
  WriteFileBytes(programFolder / "card.jpg", MakeJpeg(32, 32, DetailedPixel));
  const auto hide = RunCli({"hide", Utf8(programFolder / "card.jpg"), "--message", "hi"});
  ASSERT_EQ(hide.status, 0) << hide.err;
  WriteFileBytes(elsewhere / "card.jpg", MakeJpeg(32, 32, DetailedPixel));  // no message

  RunningWindow window(programFolder / "veyla.exe", elsewhere.path());
  ChooseByTyping(window, L"card.jpg");
  EXPECT_TRUE(window.WaitForText("标签6", kCarrier)) << Utf8FromUtf16(window.Text("标签6"));

  // A file chosen in another folder leaves the working folder where it was.
  window.Click("浏览按钮");
  const HWND dialog = window.WaitForFileDialog();
  ASSERT_NE(dialog, nullptr);
  ConfirmInDialog(dialog, (elsewhere / "card.jpg").wstring());
  ASSERT_TRUE(window.WaitForText("标签6", kOrdinary));
  window.Clear("文件名编辑框");
  ChooseByTyping(window, L"card.jpg");
  EXPECT_TRUE(window.WaitForText("标签6", kCarrier)) << Utf8FromUtf16(window.Text("标签6"));
}

// FILE on the command line is chosen at start as through the dialog: a name relative to the
// folder the program was started in (not the program's), or a file: URI as Explorer's
// neighbours pass one.
TEST(RealProgramTest, AFileOnTheCommandLineIsChosenAtStart) {
  ScratchDir folder;
  const auto picture = folder / "我的 照片.jpg";
  WriteFileBytes(picture, MakeJpeg(48, 32, DetailedPixel));
  const auto hide = RunCli({"hide", Utf8(picture), "--message", "hi"});
  ASSERT_EQ(hide.status, 0) << hide.err;
  std::string uri = "file:///";
  for (const char c : Utf8(picture)) {
    const auto byte = static_cast<unsigned char>(c);
    char escaped[4];
    std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
    uri += c == '\\'                        ? std::string("/")
           : std::isalnum(byte) || c == ':' ? std::string(1, c)
                                            : std::string(escaped);
  }
  for (const std::string& argument : {std::string("我的 照片.jpg"), uri}) {
    RunningWindow window(Veyla(), folder.path(), {argument});
    EXPECT_TRUE(window.WaitForText("标签6", kCarrier))
        << argument << ": " << Utf8FromUtf16(window.Text("标签6"));
    EXPECT_EQ(window.Text("文件名编辑框"), picture.wstring()) << argument;
  }
}

// Started from a console with its streams redirected (or by a script through pipes), the
// program answers --help and --version on standard output and a refused command line on standard error.
TEST(RealProgramTest, HelpAndRefusalsGoToTheStreamsItWasGiven) {
  veyla::testing::CliOptions veyla;
  veyla.program = Utf8(Veyla());
  const auto help = RunCli({"--help"}, veyla);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, shell::HelpText());
  EXPECT_EQ(help.err, "");
  const auto version = RunCli({"-V"}, veyla);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, shell::VersionText());
  const auto refused = RunCli({"a.jpg", "b.jpg"}, veyla);
  EXPECT_EQ(refused.status, shell::kExitUsage);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "veyla: takes at most one FILE\nTry 'veyla --help'.\n");
}

// Started without streams (from Explorer, a shortcut or the Run box), it shows what it has to
// say in a message box.
TEST(RealProgramTest, WithoutStreamsTheHelpVersionAndARefusalAreMessageBoxes) {
  const struct {
    std::string argument;
    std::wstring shown;
    DWORD code;
  } cases[] = {
      {"--help", L"veyla [FILE]", 0},
      {"--version", L"veyla 1.0.0", 0},
      {"--verbose", L"veyla: unknown option '--verbose'", static_cast<DWORD>(shell::kExitUsage)},
  };
  for (const auto& c : cases) {
    std::wstring commandLine = veyla::testing::WindowsCommandLine(Utf8(Veyla()), {c.argument});
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;  // and every one of them none
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process));
    const HWND box = WaitForMessageBoxOf(process.dwProcessId);
    EXPECT_NE(box, nullptr) << c.argument;
    if (box != nullptr) {
      EXPECT_NE(MessageBoxText(box).find(c.shown), std::wstring::npos) << c.argument;
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    const bool ended = WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(process.hProcess, 99);
    DWORD code = 99;
    GetExitCodeProcess(process.hProcess, &code);
    EXPECT_EQ(code, c.code) << c.argument;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

// The version resource's string `name`, empty when there is none.
std::wstring VersionString(const std::filesystem::path& program, const wchar_t* name) {
  DWORD ignored = 0;
  std::vector<BYTE> info(GetFileVersionInfoSizeW(program.c_str(), &ignored));
  if (info.empty() ||
      !GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(info.size()), info.data())) {
    return {};
  }
  void* value = nullptr;
  UINT length = 0;
  const std::wstring key = std::wstring(L"\\StringFileInfo\\080404B0\\") + name;
  if (!VerQueryValueW(info.data(), key.c_str(), &value, &length) || length == 0) {
    return {};
  }
  return std::wstring(static_cast<const wchar_t*>(value));
}

TEST(RealProgramTest, TheProgramCarriesItsIconVersionAndManifest) {
  EXPECT_EQ(VersionString(Veyla(), L"ProductName"), L"Veyla");
  EXPECT_EQ(VersionString(Veyla(), L"OriginalFilename"), L"veyla.exe");
  EXPECT_EQ(VersionString(Veyla(), L"FileVersion"), VEYLA_TEST_VERSION);

  HMODULE image = LoadLibraryExW(Veyla().c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(image, nullptr);
  for (const int size : {16, 32, 48, 256}) {
    SCOPED_TRACE(size);
    HICON icon = static_cast<HICON>(
        LoadImageW(image, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof(colour), &colour);
    EXPECT_EQ(colour.bmWidth, size);  // drawn at that size, not scaled from another
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
  HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // manifest
  ASSERT_NE(found, nullptr);
  const auto* text = static_cast<const char*>(LockResource(LoadResource(image, found)));
  const std::string manifest(text, SizeofResource(image, found));
  EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
            std::string::npos);
  EXPECT_NE(manifest.find("asInvoker"), std::string::npos);
  FreeLibrary(image);
}

}  // namespace
}  // namespace veyla::win32::testing
