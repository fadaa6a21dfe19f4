// The program's life on Windows: the created handler before the window shows, clicks reaching
// their handlers, the exit routine once after the window is gone and exit code 0; the fatal
// paths (window not built, storage out) with the box, exit code -1 and no exit routine; the
// program's own handlers hiding and reading through the window; the working folder.

#include "app/win32/program.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <new>
#include <string>
#include <vector>

#include "app/commands/handlers.h"
#include "app/win32/main_window.h"
#include "app/win32/picture_box.h"
#include "app/win32/program_folder.h"
#include "support/test_files.h"
#include "support/window_harness.h"

namespace veyla::win32::testing {
namespace {

// Hooks that record what happens and never show a box or end the process.
struct Recorder {
  std::vector<std::string> events;
  std::vector<std::wstring> boxes;
  std::vector<int> endCodes;
  Program* program = nullptr;

  ProgramHooks Hooks() {
    ProgramHooks hooks = ProgramDefaultHooks();
    hooks.onMainWindowCreated = [this](app::ProgramState& state) {
      const bool shown =
          program->Window() != nullptr && IsWindowVisible(program->Window()->Handle());
      events.push_back(shown ? "created, shown" : "created, hidden");
      app::OnMainWindowCreated(state);
    };
    hooks.releaseGlobals = [this](app::ProgramState& state) {
      events.push_back(program->Window() == nullptr ? "released, window gone"
                                                    : "released, window alive");
      app::ReleaseGlobals(state);
    };
    hooks.prompt = CancellingPrompt();
    hooks.showFatalErrorBox = [this](const std::wstring& text) { boxes.push_back(text); };
    hooks.endProcess = [this](int code) { endCodes.push_back(code); };
    return hooks;
  }
};

void Click(Program& program, std::string_view button) {
  SendMessageW(program.Window()->Control(button), BM_CLICK, 0, 0);
}

void SetHandler(ProgramHooks& hooks, std::string_view button, ClickHandler handler) {
  for (ClickBinding& binding : hooks.clicks) {
    if (binding.button == button) binding.handler = std::move(handler);
  }
}

TEST(ProgramTest, StartsHiddenThenShownAndEndsWithTheExitRoutineOnce) {
  Recorder recorder;
  ProgramHooks hooks = recorder.Hooks();
  SetHandler(hooks, "按钮1", [&](app::ProgramState& state, app::Window&) {
    recorder.events.push_back("hide");
    state.hidePassword = "kvb";
    state.lastCipherBytes = {1, 2, 3};
  });
  Program program(std::move(hooks));
  recorder.program = &program;
  bool shownAtStart = false;
  int pictureChosenAtStart = -1;
  bool closedByEscape = false;
  AtLoopStart([&] {
    MainWindow& window = *program.Window();
    shownAtStart = IsWindowVisible(window.Handle()) != FALSE;
    pictureChosenAtStart = program.State().pictureChosen;
    Click(program, "按钮1");
    SetFocus(window.Control("编辑框1"));
    PostMessageW(window.Control("编辑框1"), WM_KEYDOWN, VK_ESCAPE, 1);  // the loop takes it
    closedByEscape = true;
  });

  EXPECT_EQ(program.Run(), 0);
  EXPECT_TRUE(shownAtStart);
  EXPECT_TRUE(closedByEscape);
  EXPECT_EQ(pictureChosenAtStart, 0);
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"created, hidden", "hide", "released, window gone"}));
  EXPECT_TRUE(program.State().hidePassword.empty());
  EXPECT_TRUE(program.State().lastCipherBytes.empty());
  EXPECT_TRUE(recorder.boxes.empty());
}

TEST(ProgramTest, EveryButtonRunsItsOwnHandler) {
  Recorder recorder;
  ProgramHooks hooks = recorder.Hooks();
  std::vector<std::string> ran;
  for (const char* button : {"浏览按钮", "按钮1", "按钮4", "按钮3", "按钮2"}) {
    SetHandler(hooks, button,
               [&ran, button](app::ProgramState&, app::Window&) { ran.emplace_back(button); });
  }
  Program program(std::move(hooks));
  recorder.program = &program;
  AtLoopStart([&] {
    for (const char* button : {"按钮2", "浏览按钮", "按钮4", "按钮3", "按钮1"}) {
      Click(program, button);  // the hidden two as their handlers would be reached
    }
    SendMessageW(program.Window()->Handle(), WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(program.Run(), 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"按钮2", "浏览按钮", "按钮4", "按钮3", "按钮1"}));
}

TEST(ProgramTest, AWindowThatCannotBeBuiltIsFatal) {
  std::array<window::ControlDefinition, 2> broken{window::kControls[0], window::kControls[0]};
  Recorder recorder;
  ProgramHooks hooks = recorder.Hooks();
  hooks.controls = broken;  // one name twice
  Program program(std::move(hooks));
  recorder.program = &program;

  EXPECT_EQ(program.Run(), -1);
  ASSERT_EQ(recorder.boxes.size(), 1U);
  EXPECT_NE(recorder.boxes[0].find(L"运行时错误"), std::wstring::npos);
  EXPECT_NE(recorder.boxes[0].find(L"主窗口无法载入"), std::wstring::npos);
  EXPECT_EQ(recorder.endCodes, std::vector<int>{-1});
  EXPECT_TRUE(recorder.events.empty());  // neither the created handler nor the exit routine
}

TEST(ProgramTest, StorageRunningOutInAHandlerIsFatalAndStopsEveryLaterClick) {
  Recorder recorder;
  ProgramHooks hooks = recorder.Hooks();
  int reads = 0;
  SetHandler(hooks, "按钮1", [](app::ProgramState&, app::Window&) { throw std::bad_alloc(); });
  SetHandler(hooks, "按钮4", [&reads](app::ProgramState&, app::Window&) { ++reads; });
  Program program(std::move(hooks));
  recorder.program = &program;
  AtLoopStart([&] {
    Click(program, "按钮1");
    Click(program, "按钮4");  // while the box would be shown, and after
  });

  EXPECT_EQ(program.Run(), -1);
  ASSERT_EQ(recorder.boxes.size(), 1U);
  EXPECT_NE(recorder.boxes[0].find(L"内存不足"), std::wstring::npos);
  EXPECT_EQ(recorder.endCodes, std::vector<int>{-1});
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(recorder.events, std::vector<std::string>{"created, hidden"});  // no exit routine
}

TEST(ProgramTest, FatalErrorTextNamesTheCauseAndTheBytesAskedFor) {
  EXPECT_NE(FatalErrorText(FatalCause::OutOfStorage, 123456789).find(L"123456789 字节"),
            std::wstring::npos);
  EXPECT_NE(FatalErrorText(FatalCause::OutOfStorage, std::nullopt).find(L"内存不足"),
            std::wstring::npos);
  EXPECT_NE(FatalErrorText(FatalCause::WindowNotBuilt, std::nullopt).find(L"主窗口"),
            std::wstring::npos);
}

// The program's own handlers through the window: choose a picture, hide a message with a
// password, choose it again, read the message back.
TEST(ProgramTest, HidesAndReadsThroughTheWindowWithTheProgramsHandlers) {
  TempFolder folder;
  const auto picture = folder / L"照片.jpg";
  WriteBytes(picture, MakeJpeg(120, 80, DetailedPixel));
  const ByteString original = ReadBytes(picture);

  Recorder recorder;
  ProgramHooks hooks = recorder.Hooks();
  hooks.clicks = ProgramClickBindings();
  hooks.prompt = [&](HWND, const std::wstring&) {
    return std::optional<std::wstring>(picture.wstring());
  };
  Program program(std::move(hooks));
  recorder.program = &program;

  std::vector<std::wstring> statuses;
  std::wstring revealed;
  bool pictureShown = false;
  AtLoopStart([&] {
    MainWindow& window = *program.Window();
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
  const ByteString after = ReadBytes(picture);
  ASSERT_GT(after.size(), original.size() + 12);
  EXPECT_TRUE(std::equal(original.begin(), original.end(), after.begin()));
}

TEST(ProgramFolderTest, TheWorkingFolderBecomesTheProgramsFolder) {
  const std::filesystem::path before = std::filesystem::current_path();
  TempFolder elsewhere;
  std::filesystem::current_path(elsewhere.path());

  ASSERT_TRUE(MakeProgramFolderTheWorkingFolder());
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(),
                                          std::filesystem::path(self).parent_path()));
  std::filesystem::current_path(before);
}

}  // namespace
}  // namespace veyla::win32::testing
