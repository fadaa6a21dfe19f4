// The program's life on the Win32 toolkit (the life itself is tested on a fake toolkit in
// tests/app/shell): the real buttons and Esc, hiding and reading through the controls,
// storage running out in a window procedure, a dropped file, and the program's folder.

#include "app/shell/program.h"

#include <gtest/gtest.h>
#include <windows.h>
// DROPFILES
#include <shlobj.h>

#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "app/commands/handlers.h"
#include "app/win32/drawn_controls.h"
#include "app/win32/main_window.h"
#include "app/win32/win32_toolkit.h"
#include "support/scratch_dir.h"
#include "support/test_files.h"
#include "support/whole_files.h"
#include "support/window_harness.h"

namespace veyla::win32::testing {
namespace {

using veyla::testing::ReadFileBytes;
using veyla::testing::ScratchDir;
using veyla::testing::WriteFileBytes;

// Hooks that record what happens and never show a box or end the process.
struct Recorder {
  std::vector<std::string> events;
  std::vector<std::string> boxes;
  std::vector<int> endCodes;
  const shell::Program* program = nullptr;

  shell::ProgramHooks Hooks() {
    shell::ProgramHooks hooks = shell::ProgramDefaultHooks();
    hooks.releaseGlobals = [this](app::ProgramState& state) {
      events.push_back(program->Window() == nullptr ? "released, window gone"
                                                    : "released, window alive");
      app::ReleaseGlobals(state);
    };
    hooks.showFatalErrorBox = [this](const std::string& text) { boxes.push_back(text); };
    hooks.endProcess = [this](int code) { endCodes.push_back(code); };
    return hooks;
  }
};

// The program's window while it exists.
MainWindow& WindowOf(const shell::Program& program) {
  return *static_cast<MainWindow*>(program.Window());
}

void Click(const shell::Program& program, std::string_view button) {
  SendMessageW(WindowOf(program).Control(button), BM_CLICK, 0, 0);
}

// Each real button's click reaches its handler by the button's name; Esc closes the window,
// which is gone before the exit routine runs.
TEST(ProgramTest, RealButtonsReachTheirHandlersAndEscapeCloses) {
  Recorder recorder;
  shell::ProgramHooks hooks = recorder.Hooks();
  std::vector<std::string> ran;
  const auto record = [&ran](const char* name) {
    return [&ran, name](app::ProgramState&, app::Window&) { ran.emplace_back(name); };
  };
  hooks.clicks = {record("SelectPicture"), record("HideMessage"), record("ReadMessage"),
                  record("LoadTestPicture"), record("DecryptLastBlock")};
  Win32Toolkit toolkit(CancellingPrompt());
  shell::Program program(toolkit, std::move(hooks));
  recorder.program = &program;
  AtLoopStart([&] {
    for (const char* button : {"按钮2", "浏览按钮", "按钮4", "按钮3", "按钮1"}) {
      Click(program, button);  // the hidden two as their handlers would be reached
    }
    MainWindow& window = WindowOf(program);
    SetFocus(window.Control("编辑框1"));
    PostMessageW(window.Control("编辑框1"), WM_KEYDOWN, VK_ESCAPE, 1);  // the loop takes it
  });

  EXPECT_EQ(program.Run(), 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"DecryptLastBlock", "SelectPicture", "ReadMessage",
                                           "LoadTestPicture", "HideMessage"}));
  EXPECT_EQ(recorder.events, std::vector<std::string>{"released, window gone"});
  EXPECT_TRUE(recorder.boxes.empty());
}

// Storage running out in a window procedure reaches the program through the event guard:
// the fatal error, and the message loop ends with -1.
TEST(ProgramTest, StorageRunningOutInAWindowProcedureIsFatal) {
  Recorder recorder;
  Win32Toolkit toolkit(CancellingPrompt());
  shell::Program program(toolkit, recorder.Hooks());
  recorder.program = &program;
  AtLoopStart([] { GuardEvent([]() -> LRESULT { throw std::bad_alloc(); }); });

  EXPECT_EQ(program.Run(), -1);
  ASSERT_EQ(recorder.boxes.size(), 1U);
  EXPECT_NE(recorder.boxes[0].find("内存不足"), std::string::npos);
  EXPECT_EQ(recorder.endCodes, std::vector<int>{-1});
  EXPECT_TRUE(recorder.events.empty());  // no exit routine
}

// The program's own handlers through the window: choose a picture, hide a message with a
// password, choose it again, read the message back.
TEST(ProgramTest, HidesAndReadsThroughTheWindowWithTheProgramsHandlers) {
  ScratchDir folder;
  const auto picture = folder / "照片.jpg";
  WriteFileBytes(picture, MakeJpeg(120, 80, DetailedPixel));
  const ByteString original = ReadFileBytes(picture);

  Recorder recorder;
  Win32Toolkit toolkit(
      [&](HWND, const std::wstring&) { return std::optional<std::wstring>(picture.wstring()); });
  shell::Program program(toolkit, recorder.Hooks());
  recorder.program = &program;

  std::vector<std::wstring> statuses;
  std::wstring revealed;
  bool pictureShown = false;
  AtLoopStart([&] {
    MainWindow& window = WindowOf(program);
    const auto status = [&] { statuses.push_back(TextOf(window.Control("标签6"))); };
    Click(program, "浏览按钮");
    status();
    pictureShown = window.Pictures()->HasPicture();
    SetWindowTextW(window.Control("编辑框1"), L"你好\r\n世界");
    SetWindowTextW(window.Control("编辑框2"), L"密码");
    Click(program, "按钮1");
    status();
    Click(program, "浏览按钮");
    status();
    SetWindowTextW(window.Control("编辑框4"), L"密码");
    Click(program, "按钮4");
    status();
    revealed = TextOf(window.Control("编辑框3"));
    SendMessageW(window.Handle(), WM_CLOSE, 0, 0);
  });

  EXPECT_EQ(program.Run(), 0);
  EXPECT_TRUE(pictureShown);
  EXPECT_EQ(statuses, (std::vector<std::wstring>{
                          L"普通图片", L"您的Veyla已经隐藏在图片中了，将它发给心上人吧！",
                          L"您选择了有Veyla的图片", L"您选择了有Veyla的图片"}));
  EXPECT_EQ(revealed, L"你好\r\n世界");
  const ByteString after = ReadFileBytes(picture);
  ASSERT_GT(after.size(), original.size() + 12);
  EXPECT_TRUE(std::equal(original.begin(), original.end(), after.begin()));
}

// A drop as Explorer hands it over: the files' full paths, in the memory the receiver frees.
HDROP DropOf(const std::vector<std::filesystem::path>& files) {
  std::wstring list;
  for (const auto& file : files) list.append(file.wstring()).push_back(L'\0');
  list.push_back(L'\0');
  const std::size_t size = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, size);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(drop + 1, list.data(), list.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

// A file dropped on the window is chosen as through the dialog, which is not shown; what the
// dialog would not take changes nothing.
TEST(ProgramTest, ADroppedFileIsChosenAsThroughTheDialog) {
  ScratchDir folder;
  const auto picture = folder / "拖放.jpg";
  WriteFileBytes(picture, MakeJpeg(40, 30, DetailedPixel));
  std::filesystem::create_directory(folder / "folder.jpg");

  Recorder recorder;
  int prompts = 0;
  Win32Toolkit toolkit([&](HWND, const std::wstring&) {
    ++prompts;
    return std::optional<std::wstring>();
  });
  shell::Program program(toolkit, recorder.Hooks());
  recorder.program = &program;
  bool acceptsFiles = false;
  std::vector<std::wstring> afterRefused;
  std::wstring chosen;
  std::wstring status;
  bool pictureShown = false;
  AtLoopStart([&] {
    MainWindow& window = WindowOf(program);
    acceptsFiles = (GetWindowLongPtrW(window.Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
    const std::vector<std::filesystem::path> refused[] = {
        {picture, picture}, {folder / "folder.jpg"}, {folder / "missing.jpg"}, {}};
    for (const auto& files : refused) {
      SendMessageW(window.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(files)), 0);
      afterRefused.push_back(TextOf(window.Control("文件名编辑框")) + L"|" +
                             TextOf(window.Control("标签6")));
    }
    SendMessageW(window.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf({picture})), 0);
    chosen = TextOf(window.Control("文件名编辑框"));
    status = TextOf(window.Control("标签6"));
    pictureShown = window.Pictures()->HasPicture();
    SendMessageW(window.Handle(), WM_CLOSE, 0, 0);
  });

  EXPECT_EQ(program.Run(), 0);
  EXPECT_TRUE(acceptsFiles);
  EXPECT_EQ(afterRefused, std::vector<std::wstring>(4, L"|"));
  EXPECT_EQ(chosen, picture.wstring());
  EXPECT_EQ(status, L"普通图片");
  EXPECT_TRUE(pictureShown);
  EXPECT_EQ(prompts, 0);
}

TEST(ProgramFolderTest, TheProgramsFolderHoldsTheProgramFile) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  Win32Toolkit toolkit;
  const std::optional<std::filesystem::path> folder = toolkit.ProgramFolder();
  ASSERT_TRUE(folder.has_value());
  EXPECT_TRUE(std::filesystem::equivalent(*folder, std::filesystem::path(self).parent_path()));
}

}  // namespace
}  // namespace veyla::win32::testing
