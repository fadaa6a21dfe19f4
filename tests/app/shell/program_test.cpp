// The program's life on any toolkit: the created handler before the window shows, clicks
// reaching their handlers by the button's role, the exit routine once after the window is gone
// and exit code 0; the fatal paths (window not built, storage out in a handler, in the
// toolkit's events or at start-up) with the box, exit code -1 and no exit routine; a picture
// given at start-up or dropped chosen as through the dialog; the working folder.

#include "app/shell/program.h"

#include <gtest/gtest.h>

#include <array>
#include <new>
#include <string>
#include <vector>

#include "app/commands/handlers.h"
#include "fake_toolkit.h"
#include "support/scratch_dir.h"

namespace veyla::shell::testing {
namespace {

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// Hooks that record what happens and never show a box or end the process.
struct Recorder {
  FakeToolkit toolkit;
  std::vector<std::string> events;
  std::vector<std::string> boxes;
  std::vector<int> endCodes;

  ProgramHooks Hooks() {
    ProgramHooks hooks = ProgramDefaultHooks();
    hooks.onMainWindowCreated = [this](app::ProgramState& state) {
      events.emplace_back(toolkit.shown ? "created, shown" : "created, hidden");
      app::OnMainWindowCreated(state);
    };
    hooks.releaseGlobals = [this](app::ProgramState& state) {
      events.emplace_back(toolkit.built ? "released, window alive" : "released, window gone");
      app::ReleaseGlobals(state);
    };
    hooks.showFatalErrorBox = [this](const std::string& text) { boxes.push_back(text); };
    hooks.endProcess = [this](int code) { endCodes.push_back(code); };
    return hooks;
  }
};

TEST(ProgramTest, StartsHiddenThenShownAndEndsWithTheExitRoutineOnce) {
  Recorder recorder;
  ProgramHooks hooks = recorder.Hooks();
  hooks.clicks.hideMessage = [&](app::ProgramState& state, app::Window&) {
    recorder.events.emplace_back("hide");
    state.hidePassword = "kvb";
    state.lastCipherBytes = {1, 2, 3};
  };
  Program program(recorder.toolkit, std::move(hooks));
  bool shownInLoop = false;
  int pictureChosenAtStart = -1;
  recorder.toolkit.duringLoop = [&] {
    shownInLoop = recorder.toolkit.shown;
    pictureChosenAtStart = program.State().pictureChosen;
    recorder.toolkit.Click("按钮1");
  };

  EXPECT_EQ(program.Run(), 0);
  EXPECT_TRUE(shownInLoop);
  EXPECT_EQ(pictureChosenAtStart, 0);
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"created, hidden", "hide", "released, window gone"}));
  EXPECT_TRUE(program.State().hidePassword.empty());
  EXPECT_TRUE(program.State().lastCipherBytes.empty());
  EXPECT_TRUE(recorder.boxes.empty());
  EXPECT_TRUE(recorder.endCodes.empty());
}

TEST(ProgramTest, EveryButtonRunsItsOwnHandlerOnThisWindow) {
  Recorder recorder;
  ProgramHooks hooks = recorder.Hooks();
  std::vector<std::string> ran;
  const auto record = [&ran](const char* name) {
    return [&ran, name](app::ProgramState&, app::Window& window) {
      ran.emplace_back(name);
      window.SetCaption(name);
    };
  };
  hooks.clicks = {record("SelectPicture"), record("HideMessage"), record("ReadMessage"),
                  record("LoadTestPicture"), record("DecryptLastBlock")};
  Program program(recorder.toolkit, std::move(hooks));
  recorder.toolkit.duringLoop = [&] {
    // The hidden two as their handlers would be reached; a label is no button.
    for (const char* button : {"按钮2", "浏览按钮", "标签6", "按钮4", "按钮3", "按钮1"}) {
      recorder.toolkit.Click(button);
    }
  };

  EXPECT_EQ(program.Run(), 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"DecryptLastBlock", "SelectPicture", "ReadMessage",
                                           "LoadTestPicture", "HideMessage"}));
  EXPECT_EQ(recorder.toolkit.window.captionsSet, 5);
}

TEST(ProgramTest, AWindowThatCannotBeBuiltIsFatalInTheToolkitsBox) {
  const std::array<ControlDefinition, 2> broken{kControls[0], kControls[0]};  // one name twice
  Recorder recorder;
  ProgramHooks hooks = recorder.Hooks();
  hooks.controls = broken;
  hooks.showFatalErrorBox = nullptr;  // the toolkit's own box
  Program program(recorder.toolkit, std::move(hooks));

  EXPECT_EQ(program.Run(), -1);
  ASSERT_EQ(recorder.toolkit.boxes.size(), 1U);
  EXPECT_TRUE(Contains(recorder.toolkit.boxes[0], "运行时错误"));
  EXPECT_TRUE(Contains(recorder.toolkit.boxes[0], "主窗口无法载入"));
  EXPECT_EQ(recorder.endCodes, std::vector<int>{-1});
  EXPECT_TRUE(recorder.events.empty());  // neither the created handler nor the exit routine
}

// Storage running out in a handler: the box names the bytes asked for where the program's
// allocator saw the request; no handler runs afterwards; exit code -1 without the routine.
TEST(ProgramTest, StorageRunningOutInAHandlerIsFatalAndStopsEveryLaterClick) {
  Recorder recorder;
  ProgramHooks hooks = recorder.Hooks();
  int reads = 0;
  hooks.clicks.hideMessage = [](app::ProgramState&, app::Window&) {
#ifdef VEYLA_TEST_PROGRAM_ALLOCATOR
    std::vector<char> huge;
    huge.reserve(std::size_t{1} << 62);
#else
    throw std::bad_alloc();
#endif
  };
  hooks.clicks.readMessage = [&reads](app::ProgramState&, app::Window&) { ++reads; };
  Program program(recorder.toolkit, std::move(hooks));
  recorder.toolkit.duringLoop = [&] {
    recorder.toolkit.Click("按钮1");
    recorder.toolkit.Click("按钮4");  // while the box would be shown, and after
  };

  EXPECT_EQ(program.Run(), -1);
  ASSERT_EQ(recorder.boxes.size(), 1U);
  EXPECT_TRUE(Contains(recorder.boxes[0], "内存不足"));
#ifdef VEYLA_TEST_PROGRAM_ALLOCATOR
  EXPECT_TRUE(Contains(recorder.boxes[0], "4611686018427387904 字节"));
#endif
  EXPECT_EQ(recorder.endCodes, std::vector<int>{-1});
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(recorder.events, std::vector<std::string>{"created, hidden"});  // no exit routine
}

// Outside the handlers, the toolkit reports storage running out in any of its events; the
// report goes nowhere once the program is gone.
TEST(ProgramTest, StorageRunningOutInTheToolkitsEventsIsFatalOnce) {
  Recorder recorder;
  int reads = 0;
  {
    ProgramHooks hooks = recorder.Hooks();
    hooks.clicks.readMessage = [&reads](app::ProgramState&, app::Window&) { ++reads; };
    Program program(recorder.toolkit, std::move(hooks));
    recorder.toolkit.duringLoop = [&] {
      recorder.toolkit.storageFailed();
      recorder.toolkit.storageFailed();
      recorder.toolkit.Click("按钮4");
    };
    EXPECT_EQ(program.Run(), -1);
  }
  EXPECT_EQ(recorder.boxes.size(), 1U);
  EXPECT_EQ(recorder.endCodes, std::vector<int>{-1});
  EXPECT_EQ(reads, 0);
  EXPECT_FALSE(recorder.toolkit.storageFailed);
}

TEST(ProgramTest, StorageRunningOutAtStartUpIsFatalBeforeTheWindowShows) {
  Recorder recorder;
  ProgramHooks hooks = recorder.Hooks();
  hooks.onMainWindowCreated = [](app::ProgramState&) { throw std::bad_alloc(); };
  bool looped = false;
  recorder.toolkit.duringLoop = [&looped] { looped = true; };
  Program program(recorder.toolkit, std::move(hooks));

  EXPECT_EQ(program.Run(), -1);
  ASSERT_EQ(recorder.boxes.size(), 1U);
  EXPECT_TRUE(Contains(recorder.boxes[0], "内存不足"));
  EXPECT_FALSE(recorder.toolkit.shown);
  EXPECT_FALSE(looped);
  EXPECT_TRUE(recorder.events.empty());
}

// A picture given at start-up (after the window shows) or dropped on the window is chosen by
// the browse button's handler, the dialog answering with it at once; the answer is not left
// for a later click, whose dialog the user cancels.
TEST(ProgramTest, AStartingOrDroppedPictureIsChosenAsThroughTheDialog) {
  Recorder recorder;
  ProgramHooks hooks = recorder.Hooks();
  std::vector<std::string> chosen;
  hooks.clicks.selectPicture = [&](app::ProgramState&, app::Window& window) {
    const bool confirmed = window.OpenFileDialog();
    const Text name = window.DialogFileName();
    chosen.push_back((recorder.toolkit.shown ? "" : "hidden: ") + (confirmed ? name : "cancelled"));
  };
  Program program(recorder.toolkit, std::move(hooks));
  recorder.toolkit.duringLoop = [&] {
    recorder.toolkit.Click("浏览按钮");
    recorder.toolkit.dropped("dropped.jpg");
    recorder.toolkit.Click("浏览按钮");
  };

  EXPECT_EQ(program.Run("start.jpg"), 0);
  EXPECT_EQ(chosen,
            (std::vector<std::string>{"start.jpg", "cancelled", "dropped.jpg", "cancelled"}));
  EXPECT_EQ(recorder.toolkit.window.dialogsOpened, 4);
}

TEST(ProgramTest, FatalErrorTextNamesTheCauseAndTheBytesAskedFor) {
  EXPECT_TRUE(Contains(FatalErrorText(FatalCause::OutOfStorage, 123456789),
                       "内存不足：无法取得 123456789 字节的存储空间。"));
  const std::string unknown = FatalErrorText(FatalCause::OutOfStorage, std::nullopt);
  EXPECT_TRUE(Contains(unknown, "内存不足：无法取得所需的存储空间。"));
  EXPECT_FALSE(Contains(unknown, "0"));
  for (const FatalCause cause : {FatalCause::OutOfStorage, FatalCause::WindowNotBuilt}) {
    EXPECT_EQ(FatalErrorText(cause, std::nullopt).rfind("程序遇到了运行时错误，即将退出。\n\n", 0),
              0U);
  }
  EXPECT_TRUE(Contains(FatalErrorText(FatalCause::WindowNotBuilt, std::nullopt), "主窗口无法载入"));
}

TEST(ProgramFolderTest, TheWorkingFolderBecomesTheProgramsFolderWhenTheToolkitKnowsIt) {
  const std::filesystem::path before = std::filesystem::current_path();
  const veyla::testing::ScratchDir folder;
  FakeToolkit toolkit;

  EXPECT_FALSE(EnterProgramFolder(toolkit));
  EXPECT_EQ(std::filesystem::current_path(), before);
  toolkit.folder = folder.path();
  EXPECT_TRUE(EnterProgramFolder(toolkit));
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), folder.path()));
  std::filesystem::current_path(before);
}

}  // namespace
}  // namespace veyla::shell::testing
